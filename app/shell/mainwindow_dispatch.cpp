// What the main window makes of each parsed frame. The handlers run on the parser thread while the record
// they are given lives: they build the frame's packet row and take from the record what the window needs (the
// GGA text, the GPS week, replies and version texts), and hand the GUI thread copies through the inbox. The
// GUI thread takes the inbox's contents in one go at most every few milliseconds.
#include <QTimer>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "dravo_com.h"
#include "mainwindow.h"
#include "ntrip_client.h"
#include "packet_rows.h"
#include "status_bar_set.h"

namespace {

// The GUI thread takes parsed results at most this often: often enough for replies to show at once, seldom
// enough that a flood costs a few hundred hand-overs a second, not one per frame.
constexpr qint64 kDeliveryIntervalMs = 10;

constexpr int kPrvlVersionMain = 1;
constexpr int kPrvlVersionSub = 2;
// An RCC reply of this page carries the firmware version as text.
constexpr unsigned kRccFirmwarePage = 63;
constexpr int kBytesPerWord = 4;
constexpr unsigned kByteBits = 8;
constexpr unsigned kByteMask = 0xFF;

// Full GPS week from an ephemeris week: GPS and QZSS count 10 bits from the 2048th week, BeiDou from its own
// start 1356 weeks after GPS's.
constexpr int kGpsWeekRollover = 2048;
constexpr int kBeidouToGpsWeeks = 1356;


QString latin1(const char* text) { return QString::fromLatin1(text); }

QString joined(const char* first, const char* second, const char* third) {
  return latin1(first) + QLatin1Char(' ') + latin1(second) + QLatin1Char(' ') + latin1(third);
}

// Each configuration word's four bytes from the lowest up, each one character, zero bytes included.
QString rccWordsText(const LUMO_RTCM3_MSG_999_RCC_T& reply) {
  QString text;
  const int words = std::min<int>(reply.word_num, LUMO_RTCM3_999_RCC_WORDS);
  for (int i = 0; i < words; ++i) {
    const uint32_t word = reply.cfg_word[i].value;
    for (int b = 0; b < kBytesPerWord; ++b) text += QChar((word >> (kByteBits * b)) & kByteMask);
  }
  return text;
}

template <typename Record>
const Record& as(const void* record) {
  return *static_cast<const Record*>(record);
}

}  // namespace

void MainWindow::addRow(table_view_s row) { inbox.addRow(std::move(row)); }

template <typename Reply>
void MainWindow::forwardReply(const void* record, void (MainWindow::*signal)(Reply*)) {
  auto copy = std::make_shared<Reply>(as<Reply>(record));
  inbox.addTask([this, copy, signal] { emit(this->*signal)(copy.get()); });
}

void MainWindow::onNmeaSentence(LUMO_NMEA_Base_T* sentence) {
  if (sentence->type == LUMO_NMEA_TYPE_GGA) {
    std::array<char, kGgaCapacity> gga{};
    const auto length = std::min<std::size_t>(std::min<std::size_t>(sentence->len, sizeof sentence->text),
                                               kGgaCapacity - 1);
    std::memcpy(gga.data(), sentence->text, length);
    inbox.replaceTask(DispatchInbox::LatestGga, [this, gga] {
      std::memcpy(latestGga, gga.data(), kGgaCapacity);
      if (auto* client = viewWidget<NTRIP_Client>(Q_ViewCenter::view::DRAVO_NTRIPCLIENT)) client->updateGGA(latestGga);
    });
  }
  if (rowsWanted) addRow(makeNmeaRow(*sentence, rowClock.now(), inbox.spareRow()));
}

void MainWindow::onPrvlSentence(LUMO_PRVL_Base_T* sentence) {
  switch (sentence->id) {
    case LUMO_PRVL_ID_CFGGEOFENCE:
      forwardReply(sentence, &MainWindow::signalsPRVLCFGGEOFENCE);
      break;
    case LUMO_PRVL_ID_CFGODO:
      forwardReply(sentence, &MainWindow::signalsPRVLCFGODO);
      break;
    case LUMO_PRVL_ID_CFGMSGRATE:
      forwardReply(sentence, &MainWindow::signalsPRVLCFGMSGRATE);
      break;
    case LUMO_PRVL_ID_CFGNMEADP:
      forwardReply(sentence, &MainWindow::signalsPRVLCFGNMEADP);
      break;
    case LUMO_PRVL_ID_CFGUART:
      forwardReply(sentence, &MainWindow::signalsPRVLCFGUART);
      break;
    case LUMO_PRVL_ID_CFGPPS:
      forwardReply(sentence, &MainWindow::signalsPRVLCFGPPS);
      break;
    case LUMO_PRVL_ID_CFGPROT:
      forwardReply(sentence, &MainWindow::signalsPRVLCFGPROT);
      break;
    case LUMO_PRVL_ID_CFGFIXRATE:
      forwardReply(sentence, &MainWindow::signalsPRVLCFGFIXRATE);
      break;
    case LUMO_PRVL_ID_CFGSBAS:
      forwardReply(sentence, &MainWindow::signalsPRVLCFGSBAS);
      break;
    case LUMO_PRVL_ID_CFGCNST:
      forwardReply(sentence, &MainWindow::signalsPRVLCFGCNST);
      break;
    case LUMO_PRVL_ID_UNIQID:
      forwardReply(sentence, &MainWindow::signalsPRVLUNIQID);
      break;
    case LUMO_PRVL_ID_CFGRTCM:
      forwardReply(sentence, &MainWindow::signalsPRVLCFGRTCM);
      break;
    case LUMO_PRVL_ID_CFGNMEATID:
      forwardReply(sentence, &MainWindow::signalsPRVLCFGNMEATID);
      break;
    case LUMO_PRVL_ID_SVINSTATUS:
      forwardReply(sentence, &MainWindow::signalsPRVLSVINSTATUS);
      break;
    case LUMO_PRVL_ID_VER: {
      const auto& reply = as<LUMO_PRVLVER_O_T>(sentence);
      if (!reply.ok) break;  // an error reply changes nothing
      const QString text = joined(reply.ver_str, reply.build_date, reply.build_time);
      const int type = reply.ver_type.value;
      const QString version = QString::fromUtf8(reply.ver_name);
      inbox.addTask([this, type, text, version] {
        showVersionText(type, text);
        firmwareVersion = version;
      });
      break;
    }
    case LUMO_PRVL_ID_VERNO: {
      forwardReply(sentence, &MainWindow::signalsPRVLVERNO);
      const auto& reply = as<LUMO_PRVLVERNO_Q_T>(sentence);
      if (reply.main_version) {
        const QString text = joined(reply.ver_str, reply.build_date, reply.build_time);
        const QString version = QString::fromUtf8(reply.ver_str);
        inbox.addTask([this, text, version] {
          showVersionText(kPrvlVersionMain, text);
          firmwareVersion = version;
        });
      } else {
        // A sub-version, or an error reply, whose text is empty.
        const QString sub = latin1(reply.ver_str);
        inbox.addTask([this, sub] {
          statusBarSet->setSUB(sub);
          subVersionText = sub;
        });
      }
      break;
    }
    case LUMO_PRVL_ID_EGMR: {
      const QString serialNumber = QString::fromUtf8(as<LUMO_PRVLEGMR_O_T>(sentence).sn);
      inbox.addTask([this, serialNumber] { statusBarSet->setSN(serialNumber); });
      break;
    }
    case LUMO_PRVL_ID_TAR: {
      const double heading = as<LUMO_PRVLTAR_O_T>(sentence).heading.value;
      inbox.addTask([this, heading] { dashboardHeading = heading; });
      break;
    }
    default:
      break;
  }
  if (rowsWanted) addRow(makePrvlRow(*sentence, rowClock.now(), inbox.spareRow()));
}

void MainWindow::showVersionText(int versionType, const QString& text) {
  if (versionType == kPrvlVersionMain) statusBarSet->setFW(text);
  if (versionType == kPrvlVersionSub) {
    statusBarSet->setSUB(text);
    subVersionText = text;
  }
  firmwareVersionText = text;
}

void MainWindow::onPstmSentence(LUMO_PSTM_Base_T* sentence) {
  if (rowsWanted) addRow(makePstmRow(*sentence, rowClock.now(), inbox.spareRow()));
}

void MainWindow::onRtcmMessage(LUMO_RTCM3_MSG_Base_T* message) {
  switch (message->msg_num) {
    case 1019: {
      const auto& ephemeris = as<LUMO_RTCM3_MSG_1019_T>(message);
      if (ephemeris.svh.value == 0) gpsWeek = ephemeris.week.value + kGpsWeekRollover;
      break;
    }
    case 1042: {
      const auto& ephemeris = as<LUMO_RTCM3_MSG_1042_T>(message);
      if (ephemeris.svh.value == 0) gpsWeek = ephemeris.week.value + kBeidouToGpsWeeks;
      break;
    }
    case 1044: {
      const auto& ephemeris = as<LUMO_RTCM3_MSG_1044_T>(message);
      if (ephemeris.svh.value == 0) gpsWeek = ephemeris.week.value + kGpsWeekRollover;
      break;
    }
    default:
      break;
  }
  if (rowsWanted) addRow(makeRtcmRow(*message, rowClock.now(), inbox.spareRow()));
  // The satellite and signal lists of an MSM message are released here, after its row: nothing after this
  // handler may use them.
  Rtcm3Records::releaseMsmLists(message);
}

void MainWindow::onRtcm999Message(LUMO_RTCM3_MSG_999_Base_T* message) {
  // The reply goes in first: the GUI thread takes the inbox as soon as something arrives, and what comes after
  // waits for its next hand-over.
  if (message->sub_type == LUMO_RTCM3_999_RCC) {
    const auto& reply = as<LUMO_RTCM3_MSG_999_RCC_T>(message);
    if (reply.cfg_page_num.value == kRccFirmwarePage) {
      const QString text = rccWordsText(reply);
      inbox.addTask([this, text] {
        statusBarSet->setFW(text);
        firmwareVersion = text;
        firmwareVersionText = text;
      });
    }
    forwardReply(message, &MainWindow::signalsRTCMRCC);
  }
  // Without an NMEA epoch the window's epoch comes from RTCM.
  if (nmea.nmeaRecord()->head_sentence == -1) {
    inbox.replaceTask(DispatchInbox::RtcmSource, [this] { epoch.nmea_source = nmea_s::source_rtcm; });
  }
  if (message->sub_type == LUMO_RTCM3_999_EPVT) onEpvt(as<LUMO_RTCM3_MSG_999_EPVT_T>(message));
  if (rowsWanted) addRow(makeRtcm999Row(*message, rowClock.now(), inbox.spareRow()));
}

void MainWindow::onE2EFrame(LUMO_E2E_StateMachine_T* frame) {
  if (rowsWanted) addRow(makeE2ERow(*frame, rowClock.now(), inbox.spareRow()));
}

void MainWindow::onRbxFrame(LUMO_RBX_MSG_Base* frame) {
  if (rowsWanted) addRow(makeRbxRow(*frame, rowClock.now(), inbox.spareRow()));
}

void MainWindow::onRbxVersion(LUMO_RBX_INF_VER version) {
  const QString text = joined(version.version, version.version_10, version.version_8);
  const QString alone = latin1(version.version);
  inbox.addTask([this, text, alone] {
    statusBarSet->setFW(text);
    firmwareVersionText = text;
    firmwareVersion = alone;
  });
}

void MainWindow::onPrvlChanged(prvl_s& values) {
  inbox.replaceTask(DispatchInbox::LatestPrvl, [this, copy = values] { prvl = copy; });
}

void MainWindow::onPstmChanged(pstm_s& values) {
  inbox.replaceTask(DispatchInbox::LatestPstm, [this, copy = values] { pstm = copy; });
}

void MainWindow::takeDispatched() {
  if (sinceDelivery.isValid() && sinceDelivery.elapsed() < kDeliveryIntervalMs) {
    QTimer::singleShot(kDeliveryIntervalMs - sinceDelivery.elapsed(), this, &MainWindow::takeDispatched);
    return;
  }
  sinceDelivery.start();
  deliver(inbox.take());
}

void MainWindow::deliver(DispatchInbox::Batch batch) {
  int handedOn = 0;
  for (DispatchInbox::Batch::OrderedTask& ordered : batch.tasks) {
    if (ordered.rowsBefore > handedOn) {
      handOnRows(batch.rows.mid(handedOn, ordered.rowsBefore - handedOn));
      handedOn = ordered.rowsBefore;
    }
    ordered.task();
  }
  handOnRows(handedOn == 0 ? batch.rows : batch.rows.mid(handedOn));
  for (DispatchInbox::Task& task : batch.latest) task();
}

void MainWindow::handOnRows(const QVector<table_view_s>& rows) {
  if (rows.isEmpty()) return;
  rowsDelivered += static_cast<quint64>(rows.size());
  if (DRAVO_COM* view = console()) view->insertRows(rows);
}
