// The configuration window's FusionEngine and RCC pages: every button sends its command once, what the pages
// refuse, the RCC reply written back so that it can be sent again, and the message-rate page's rows.
#include <gtest/gtest.h>

#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <array>
#include <functional>

#include "configuration_window.h"
#include "fusion_commands.h"
#include "rcc_commands.h"
#include "screens.h"

namespace {

using namespace dv::test;

TEST(BinaryPages, EachButtonSendsItsCommandOnceAndLogsIt) {
  const RccValues rccPage{"1", 0, 0, 0, 0, 1, "0x00000000"};
  const FusionRateValues ratePage{0, 0, 0, 0, 0, true, 0, 0};
  const struct {
    const char* button;
    BinaryCommand command;
  } kButtons[] = {
      {"Setting_ResetRequest", fusionResetRequest(0)},
      {"Setting_ShutdownFlag", fusionShutdownRequest(0)},
      {"Query_SetGetConfiguration", fusionGetConfiguration(0, 0)},
      {"Setting_SetGetConfiguration", fusionSetConfiguration(0, 0, 0)},
      {"Setting_SaveConfiguration", fusionSaveConfiguration(0)},
      {"Query_SetGetMessageRate", fusionGetMessageRate(ratePage)},
      {"Setting_SetGetMessageRate", fusionSetMessageRate(ratePage)},
      {"Query_RCC", rccRead(rccPage)},
      {"Setting_RCC", rccWrite(rccPage)},
  };
  Window w;
  for (const auto& row : kButtons) {
    SCOPED_TRACE(row.button);
    w.sent.clear();
    w.click(row.button);
    EXPECT_EQ(w.sent, QList<QByteArray>{row.command.bytes});
    const QString log = w.find<QTextEdit>("textEdit")->toPlainText();
    EXPECT_TRUE(log.endsWith("] " + row.command.text)) << log.toStdString();
    EXPECT_EQ(w.find<QTextEdit>("textEdit")->textColor(), QColor("#6699FF"));
  }
}

TEST(BinaryPages, TheRccPageTakesResponseIdsUpTo63) {
  Window w;
  auto* edit = w.find<QLineEdit>("lineEditResponseID");
  const struct {
    const char* typed;
    const char* kept;
  } kTyped[] = {{"63", "63"}, {"64", "6"}, {"7a-", "7"}, {"100", "10"}};
  for (const auto& row : kTyped) {
    edit->clear();
    QTest::keyClicks(edit, row.typed);
    EXPECT_EQ(edit->text(), row.kept) << row.typed;
  }
}

// A page value the commands cannot carry: nothing is sent, and the reason is logged in red.
TEST(BinaryPages, RefusedCommandsSendNothingAndSaySo) {
  const struct {
    const char* name;
    std::function<void(Window&)> prepare;
    const char* button;
    const char* logged;
  } kRefused[] = {
      {"an RCC read of the Response ID 100 a reply set",
       [](Window& w) {
         w.click("Query_RCC");
         auto reply = record<LUMO_RTCM3_MSG_999_RCC_T>();
         reply->resp_id.value = 100;
         w.window.updateRTCMRCC(reply.get());
         w.sent.clear();
       },
       "Query_RCC", kRccResponseIdRefusal},
      {"an RCC write of the same", [](Window& w) { w.find<QLineEdit>("lineEditResponseID")->setText("100"); },
       "Setting_RCC", kRccResponseIdRefusal},
      {"a rate query with the flags 0x11", [](Window& w) { w.find<QComboBox>("comboBoxFlagsMSG")->setCurrentIndex(2); },
       "Query_SetGetMessageRate", kFusionRateSourceRefusal},
  };
  for (const auto& row : kRefused) {
    SCOPED_TRACE(row.name);
    Window w;
    row.prepare(w);
    w.click(row.button);
    EXPECT_TRUE(w.sent.isEmpty());
    const QString log = w.find<QTextEdit>("textEdit")->toPlainText();
    EXPECT_TRUE(log.endsWith(QStringLiteral("] ") + row.logged)) << log.toStdString();
    EXPECT_EQ(w.find<QTextEdit>("textEdit")->textColor(), QColor("#FF0000"));
  }
}

// An RCC reply as a parser leaves it: its fields, the mask and as many words as the frame held.
std::unique_ptr<LUMO_RTCM3_MSG_999_RCC_T> rccReply(uint16_t responseId, uint16_t block, uint8_t page, uint16_t mask,
                                                   std::initializer_list<uint32_t> words) {
  auto reply = record<LUMO_RTCM3_MSG_999_RCC_T>();
  reply->resp_id.value = responseId;
  reply->cfg_blck.value = block;
  reply->cfg_page_num.value = page;
  reply->has_next.value = 1;
  reply->w_flag.value = 1;
  reply->cfg_page_msk.value = mask;
  for (uint16_t bits = mask; bits != 0; bits &= static_cast<uint16_t>(bits - 1)) ++reply->word_num;
  int i = 0;
  for (uint32_t word : words) reply->cfg_word[i++].value = word;
  return reply;
}

void reply(configurationAll& window, uint16_t responseId, uint16_t block, uint8_t page, uint16_t mask,
           std::initializer_list<uint32_t> words) {
  window.updateRTCMRCC(rccReply(responseId, block, page, mask, words).get());
}

// What the RCC page shows, field by field.
struct RccPage {
  QString responseId;
  int block;
  int page;
  int continued;
  int cdbWrite;
  int maskBit;
  QString word;
};

QStringList shown(const RccPage& page) {
  return {page.responseId,
          QString::number(page.block),
          QString::number(page.page),
          QString::number(page.continued),
          QString::number(page.cdbWrite),
          QString::number(page.maskBit),
          page.word};
}

QStringList shown(const Window& w) {
  return shown(RccPage{w.text("lineEditResponseID"), w.index("comboBoxConfigBlock"),
                       w.find<QSpinBox>("spinBoxConfigPageNumber")->value(), w.index("comboBoxContinueonNextMessage"),
                       w.index("comboBoxCDBWriteFlag"), w.find<QSpinBox>("spinBoxConfigPageMask")->value(),
                       w.text("lineEditConfigWord")});
}

TEST(BinaryPages, OnlyTheFirstRccReplyAfterTheQueryFillsThePage) {
  // Every page starts at mask bit 5, so that a reply that names no bit shows to leave it.
  const RccPage untouched{"1", 0, 0, 0, 0, 5, "0x00000000"};
  const struct {
    const char* name;
    bool queried;
    std::function<void(configurationAll&)> replies;
    RccPage page;
  } kReplies[] = {
      {"without a query the page stays", false, [](configurationAll& w) { reply(w, 7, 1, 3, 0x0004, {0x12345678}); },
       untouched},
      {"the first reply after the query; the second is not asked for",
       true,
       [](configurationAll& w) {
         reply(w, 7, 1, 3, 0x0004, {0x12345678});
         reply(w, 9, 2, 5, 0x0001, {1});
       },
       {"7", 1, 3, 1, 1, 2, "0x12345678"}},
      {"the last page bit",
       true,
       [](configurationAll& w) { reply(w, 63, 3, 99, 0x8000, {0xCAFE}); },
       {"63", 3, 99, 1, 1, 15, "0x0000CAFE"}},
      {"an empty mask empties the word and leaves the bit",
       true,
       [](configurationAll& w) { reply(w, 7, 1, 3, 0, {}); },
       {"7", 1, 3, 1, 1, 5, ""}},
      {"a short message shows its absent fields as 0",
       true,
       [](configurationAll& w) { w.updateRTCMRCC(record<LUMO_RTCM3_MSG_999_RCC_T>().get()); },
       {"0", 0, 0, 0, 0, 5, ""}},
      {"more page bits than words: the lowest bit and the first word",
       true,
       [](configurationAll& w) { reply(w, 2, 0, 1, 0x0006, {0xAB}); },
       {"2", 0, 1, 1, 1, 1, "0x000000AB"}},
  };
  for (const auto& row : kReplies) {
    SCOPED_TRACE(row.name);
    Window w;
    w.find<QSpinBox>("spinBoxConfigPageMask")->setValue(5);
    if (row.queried) w.click("Query_RCC");
    row.replies(w.window);
    EXPECT_EQ(shown(w), shown(row.page));
  }
}

TEST(BinaryPages, AnRccReplyShownGoesBackUnchanged) {
  // The module's reply as a frame, parsed as the data path parses it.
  auto sent = rccReply(12, 2, 40, 0x0400, {0x89ABCDEF});
  sent->has_next.value = 0;
  std::array<uint8_t, LUMO_RTCM3_FRAME_CAPACITY> frame{};
  ASSERT_EQ(LUMO_Package_RTCM3_RCC(sent.get(), frame.data()), LUMO_OK);
  const uint16_t length = static_cast<uint16_t>(((frame[1] & 0x03) << 8 | frame[2]) + 6);
  LUMO_RTCM3_MSG_999_Base_T base;
  ASSERT_EQ(LUMO_Get_RTCM3_999_Base(&base, frame.data(), length), LUMO_OK);
  auto parsed = record<LUMO_RTCM3_MSG_999_RCC_T>();
  ASSERT_EQ(LUMO_Parser_RTCM3_RCC(parsed.get(), &base, frame.data(), length), LUMO_OK);

  Window w;
  w.click("Query_RCC");
  w.window.updateRTCMRCC(parsed.get());
  w.sent.clear();
  w.click("Setting_RCC");
  EXPECT_EQ(w.sent, QList<QByteArray>{QByteArray(reinterpret_cast<const char*>(frame.data()), length)});
  w.find<QStackedWidget>("stackedWidget")->setCurrentWidget(w.find("page_RCC"));
  saveScreen(&w.window, QStringLiteral("configuration_rcc_reply"));
}

// The message-rate page's alternative rows: the message ids of one protocol, and one of the two rate lists.
TEST(BinaryPages, TheMessageRatePageShowsTheRowsOfItsChoices) {
  const struct {
    const char* name;
    int protocol;     // -1: as the window opens; 0: NMEA first, then Debug again
    int nmeaMessage;  // -1: untouched
    bool nmeaIds;
    bool fullRates;
  } kChoices[] = {
      {"as the window opens", -1, -1, false, false},
      {"NMEA", 1, -1, true, false},
      {"NMEA GGA", 1, 1, true, true},
      {"NMEA VTG", 1, 6, true, true},
      {"NMEA PRVLVERNO", 1, 7, true, false},
      {"NMEA, then Debug again", 0, 3, false, false},
  };
  for (const auto& row : kChoices) {
    SCOPED_TRACE(row.name);
    Window w;
    auto* protocol = w.find<QComboBox>("comboBoxProtocolTypeMSG");
    if (row.protocol >= 0) protocol->setCurrentIndex(1);
    if (row.nmeaMessage >= 0) w.find<QComboBox>("comboBoxMessageID02")->setCurrentIndex(row.nmeaMessage);
    if (row.protocol == 0) protocol->setCurrentIndex(0);
    EXPECT_EQ(w.find("label_MessageID1")->isHidden(), row.nmeaIds);
    EXPECT_EQ(w.find("comboBoxMessageID01")->isHidden(), row.nmeaIds);
    EXPECT_EQ(w.find("label_MessageID2")->isHidden(), !row.nmeaIds);
    EXPECT_EQ(w.find("comboBoxMessageID02")->isHidden(), !row.nmeaIds);
    EXPECT_EQ(w.find("label_MessageRate00")->isHidden(), !row.fullRates);
    EXPECT_EQ(w.find("comboBoxMessageRate")->isHidden(), !row.fullRates);
    EXPECT_EQ(w.find("label_MessageRate01")->isHidden(), row.fullRates);
    EXPECT_EQ(w.find("comboBoxMessageRate01")->isHidden(), row.fullRates);
  }
}

}  // namespace
