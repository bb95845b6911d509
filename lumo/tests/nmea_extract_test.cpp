#include "debug_capture.hpp"
#include "lumo_nmea.h"
#include "nmea_sentence.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kGga = nmea_sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");

struct NmeaFed {
  std::vector<int> errors;  // every result other than LUMO_OK, in order
};

NmeaFed feed(LUMO_NMEA_StateMachine_T& s, const std::string& bytes) {
  NmeaFed fed;
  for (char c : bytes) {
    const int r = LUMO_NMEA_Extract(&s, static_cast<uint8_t>(c));
    if (r != LUMO_OK) fed.errors.push_back(r);
  }
  return fed;
}

struct ExtractCase {
  const char* legend;
  std::string input;
  std::vector<int> errors;
  bool done;
  std::string text;         // the state's text after the last byte
  int kind;                 // checked when done
  std::string after_reset;  // the text right after LUMO_Reset_NMEA_State
};

std::string with_bad_digit(const std::string& sentence, size_t digit) {
  std::string s = sentence;
  char& c = s[s.size() - 2 + digit];
  c = c == '0' ? '1' : '0';
  return s;
}

TEST(NmeaExtract, StateRules) {
  const std::string prvl = nmea_sentence("PRVLVERNO");
  const std::string pstm = nmea_sentence("PSTMDR1,1,2");
  const std::string other = nmea_sentence("GPGGAX,1");
  std::string lower = kGga;
  for (size_t i = lower.size() - 2; i < lower.size(); ++i) lower[i] = static_cast<char>(std::tolower(lower[i]));
  const std::string with_high_bit = kGga.substr(0, 10) + "\x80\xff" + kGga.substr(10) + "\r\n";

  const ExtractCase cases[] = {
      {"complete on CR LF", kGga + "\r\n", {}, true, kGga + "\r\n", LUMO_NMEA_KIND_STANDARD, ""},
      {"garbage before is skipped", "xx#\r\n" + kGga + "\r\n", {}, true, kGga + "\r\n", 0, ""},
      {"lower-case checksum", lower + "\r\n", {}, true, lower + "\r\n", 0, ""},
      {"high-bit bytes ignored", with_high_bit, {}, true, kGga + "\r\n", 0, ""},
      {"completed by another byte after the checksum", kGga + "X", {LUMO_ERROR_ELOSS}, true, kGga, 0, ""},
      {"completed by another byte after the CR", kGga + "\rX", {LUMO_ERROR_ELOSS}, true, kGga + "\r", 0, ""},
      {"completed by a '$' that starts the next", kGga + "$", {LUMO_ERROR_ELOSS}, true, kGga, 0, "$"},
      {"completed by a '$' after the CR", kGga + "\r$", {LUMO_ERROR_ELOSS}, true, kGga + "\r", 0, "$"},
      {"bytes after completion ignored", kGga + "\r\n$GP", {}, true, kGga + "\r\n", 0, ""},
      {"'$' in the data", "$GPGGA,12$", {LUMO_ERROR_ELOSS}, false, "$GPGGA,12", 0, "$"},
      {"'$' in the address", "$GP$", {LUMO_ERROR_ELOSS}, false, "$GP", 0, "$"},
      {"'$' in the checksum",
       kGga.substr(0, kGga.size() - 1) + "$",
       {LUMO_ERROR_ELOSS},
       false,
       kGga.substr(0, kGga.size() - 1),
       0,
       "$"},
      {"CR in the data", "$GPGGA,12\r", {LUMO_ERROR_ELOSS}, false, "$GPGGA,12", 0, ""},
      {"LF before the checksum", "$GPGGA,12*\n", {LUMO_ERROR_ELOSS}, false, "$GPGGA,12*", 0, ""},
      {"bytes after an error ignored", "$GPGGA,12\r" + kGga + "\r\n", {LUMO_ERROR_ELOSS}, false, "$GPGGA,12", 0, ""},
      {"first checksum digit wrong",
       with_bad_digit(kGga, 0) + "\r\n",
       {LUMO_ERROR_ECHECKSUM},
       false,
       kGga.substr(0, kGga.size() - 2),
       0,
       ""},
      {"second checksum digit wrong",
       with_bad_digit(kGga, 1) + "\r\n",
       {LUMO_ERROR_ECHECKSUM},
       false,
       kGga.substr(0, kGga.size() - 1),
       0,
       ""},
      {"checksum digit not hexadecimal", "$GPGGA*G0\r\n", {LUMO_ERROR_ECHECKSUM}, false, "$GPGGA*", 0, ""},
      {"PRVL without data", prvl + "\r\n", {}, true, prvl + "\r\n", LUMO_NMEA_KIND_PRVL, ""},
      {"PSTM", pstm + "\r\n", {}, true, pstm + "\r\n", LUMO_NMEA_KIND_PSTM, ""},
      {"address of six characters", other + "\r\n", {}, true, other + "\r\n", LUMO_NMEA_KIND_OTHER, ""},
  };
  for (const ExtractCase& c : cases) {
    LUMO_NMEA_StateMachine_T s;
    ASSERT_EQ(LUMO_Init_NMEA_State(&s), LUMO_OK);
    const NmeaFed fed = feed(s, c.input);
    EXPECT_EQ(fed.errors, c.errors) << c.legend;
    EXPECT_EQ(s.done, c.done ? 1 : 0) << c.legend;
    EXPECT_EQ(std::string(s.text), c.text) << c.legend;
    EXPECT_EQ(s.length, c.text.size()) << c.legend;
    if (c.done) {
      EXPECT_EQ(s.kind, c.kind) << c.legend;
    }
    ASSERT_EQ(LUMO_Reset_NMEA_State(&s), LUMO_OK);
    EXPECT_EQ(std::string(s.text), c.after_reset) << c.legend;
    EXPECT_EQ(s.done, 0) << c.legend;
  }
}

TEST(NmeaExtract, RememberedDollarStartsTheNextSentence) {
  LUMO_NMEA_StateMachine_T s;
  LUMO_Init_NMEA_State(&s);
  EXPECT_EQ(feed(s, "$GPGGA,1,2" + kGga.substr(0, 1)).errors, std::vector<int>{LUMO_ERROR_ELOSS});
  LUMO_Reset_NMEA_State(&s);
  EXPECT_TRUE(feed(s, kGga.substr(1) + "\r\n").errors.empty());
  EXPECT_EQ(s.done, 1);
  EXPECT_EQ(std::string(s.text), kGga + "\r\n");
  LUMO_Reset_NMEA_State(&s);  // the '$' is used once
  EXPECT_EQ(s.length, 0);
}

TEST(NmeaExtract, LengthLimit) {
  // A sentence of exactly 1023 characters with CR LF completes; one character more is over length.
  const size_t body = LUMO_NMEA_MAX_LENGTH - 6;  // '$', '*', two digits, CR, LF
  const std::string longest = nmea_sentence("GPTXT," + std::string(body - 6, 'a')) + "\r\n";
  ASSERT_EQ(longest.size(), size_t{LUMO_NMEA_MAX_LENGTH});
  LUMO_NMEA_StateMachine_T s;
  LUMO_Init_NMEA_State(&s);
  EXPECT_TRUE(feed(s, longest).errors.empty());
  EXPECT_EQ(s.done, 1);
  EXPECT_EQ(s.length, LUMO_NMEA_MAX_LENGTH);

  const std::string too_long = nmea_sentence("GPTXT," + std::string(body - 5, 'a')) + "\r\n";
  LUMO_Init_NMEA_State(&s);
  EXPECT_EQ(feed(s, too_long).errors, std::vector<int>{LUMO_ERROR_E2LEN});
  EXPECT_EQ(s.done, 0);
  LUMO_Init_NMEA_State(&s);
  EXPECT_EQ(feed(s, "$" + std::string(5000, 'a')).errors, std::vector<int>{LUMO_ERROR_E2LEN});
  EXPECT_EQ(s.length, LUMO_NMEA_MAX_LENGTH);
  EXPECT_EQ(s.text[LUMO_NMEA_MAX_LENGTH], '\0');
}

TEST(NmeaExtract, ErrorsAreReportedThroughTheDebugHook) {
  DebugCapture debug;
  EXPECT_EQ(LUMO_NMEA_Extract(nullptr, '$'), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM:  StateMachine pointer NULL.\n");
  EXPECT_EQ(debug.name(), "LUMO_NMEA_Extract");
  EXPECT_EQ(LUMO_Init_NMEA_State(nullptr), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.name(), "LUMO_Init_NMEA_State");
  EXPECT_EQ(LUMO_Reset_NMEA_State(nullptr), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.name(), "LUMO_Reset_NMEA_State");

  LUMO_NMEA_StateMachine_T s;
  LUMO_Init_NMEA_State(&s);
  feed(s, with_bad_digit(kGga, 1));
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_ECHECKSUM: Checksum Error.\n");
  EXPECT_EQ(debug.name(), "LUMO_NMEA_Extract");
  EXPECT_EQ(debug.calls(), 4);
}

}  // namespace
