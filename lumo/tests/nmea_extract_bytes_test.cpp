// Feeding whole blocks gives exactly what feeding byte by byte gives: the same sentences, errors and states.
#include "lumo_nmea.h"
#include "nmea_feeding.hpp"
#include "nmea_sentence.hpp"
#include "temp_files.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string gpsd_capture(const char* name) { return test_files::read_file(std::string(LUMO_TEST_DATA_DIR) + "/gpsd/" + name); }

// Every way a sentence ends or breaks, several in runs longer than 16 plain bytes, and ignored high-bit bytes
// in the middle of such runs.
std::string troubled_stream() {
  const std::string gga = nmea_sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  std::string bad_sum = gga;
  bad_sum.back() = bad_sum.back() == '0' ? '1' : '0';
  const std::string long_body(1100, 'A');
  std::string out;
  out += "garbage before\r\n" + gga + "\r\n";
  out += gga + "\r\n" + gga + "X";                                            // completed without CR LF
  out += gga.substr(0, 30) + "$" + gga + "\r$" + gga + "\r\n";                // broken off by '$'
  out += gga.substr(0, 25) + "\r" + gga.substr(0, 40) + "\n";                 // broken off by CR, by LF
  out += gga.substr(0, 20) + "\x80\xff\x90" + gga.substr(20) + "\r\n";        // ignored bytes inside a run
  out += bad_sum + "\r\n" + gga.substr(0, gga.size() - 1) + "g\r\n";          // checksum digits that do not match
  out += "$" + long_body + "*00\r\n";                                         // over the length limit
  out += "$" + long_body.substr(0, LUMO_NMEA_MAX_LENGTH - 1) + "*00\r\n";     // the limit reached at the '*'
  out += nmea_line("PRVLVERNO") + nmea_line("PSTMDR1,1,2") + nmea_line("GPGGAX,1");
  const char with_nul[] = "$GP\0GGA,1,2,3,4,5,6,7,8,9,10\r\n";
  out += std::string(with_nul, sizeof(with_nul) - 1) + gga.substr(0, 50);  // a NUL inside, then one unfinished
  return out;
}

const uint8_t* bytes_of(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(NmeaExtractBytes, BlocksGiveWhatBytesGive) {
  const struct {
    const char* legend;
    std::string stream;
  } streams[] = {
      {"multi-band capture", gpsd_capture("ublox-zed-f9p-nmea.log")},
      {"RTK capture", gpsd_capture("nmea-rtk.log")},
      {"troubled stream", troubled_stream()},
  };
  for (const auto& c : streams) {
    const auto expected = nmea_feeding::byte_by_byte(bytes_of(c.stream), c.stream.size());
    ASSERT_GT(expected.size(), 10u) << c.legend;
    for (const size_t piece : {size_t{1}, size_t{2}, size_t{15}, size_t{16}, size_t{17}, size_t{100},
                               c.stream.size()}) {
      EXPECT_TRUE(nmea_feeding::in_blocks(bytes_of(c.stream), c.stream.size(), piece) == expected)
          << c.legend << ", pieces of " << piece;
    }
  }
}

TEST(NmeaExtractBytes, RefusesMissingPointersWithoutFeeding) {
  LUMO_NMEA_StateMachine_T s;
  LUMO_Init_NMEA_State(&s);
  const uint8_t byte = '$';
  size_t taken = 99;
  EXPECT_EQ(LUMO_NMEA_Extract_Bytes(nullptr, &byte, 1, &taken), LUMO_ERROR_EPARM);
  EXPECT_EQ(taken, 0u);
  taken = 99;
  EXPECT_EQ(LUMO_NMEA_Extract_Bytes(&s, nullptr, 1, &taken), LUMO_ERROR_EPARM);
  EXPECT_EQ(taken, 0u);
  EXPECT_EQ(LUMO_NMEA_Extract_Bytes(&s, nullptr, 0, &taken), LUMO_OK);
  EXPECT_EQ(LUMO_NMEA_Extract_Bytes(&s, &byte, 1, nullptr), LUMO_OK);
  EXPECT_EQ(s.length, 1u);
}

}  // namespace
