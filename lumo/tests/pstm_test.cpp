#include "lumo_pstm.h"
#include "proprietary_sentence.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

template <typename Record>
std::unique_ptr<Record> pstm(int (*parse)(Record*, const LUMO_PSTM_Base_T*, const char*, uint16_t),
                             const std::string& body, int id) {
  return classify_and_parse(LUMO_Get_PSTM_Base, parse, body, id);
}

TEST(PstmBase, IdByTheFirstField) {
  const struct {
    const char* text;
    int id;
  } cases[] = {
      {"$PSTMDRCONFID,1", 0}, {"$PSTMDRBSD,1", 1}, {"$PSTMDRGPS,1", 2},   {"$PSTMDRPVA,1", 3},
      {"$PSTMDRSINT,1", 4},   {"$PSTMDRSVF,1", 5}, {"$PSTMDRCAL*00", 6},  {"$PSTMDR1,1", 7},
      {"$PSTMDR2,1", 8},      {"$PSTMDRSENMSG,3", 9}, {"$PSTMDR3,1", -1}, {"$PSTMDR,1", -1},
      {"$PSTMDRCALX,1", -1},  {"$PRVLDRCAL,1", -1},
  };
  for (const auto& c : cases) {
    LUMO_PSTM_Base_T base;
    ASSERT_EQ(LUMO_Get_PSTM_Base(&base, c.text, static_cast<uint16_t>(std::strlen(c.text))), LUMO_OK);
    EXPECT_EQ(base.id, c.id) << c.text;
  }
  const std::string too_long(LUMO_SENTENCE_TEXT_CAPACITY, ',');
  LUMO_PSTM_Base_T base;
  EXPECT_EQ(LUMO_Get_PSTM_Base(&base, too_long.data(), static_cast<uint16_t>(too_long.size())), LUMO_ERROR_E2LEN);
  EXPECT_EQ(base.id, -1);
  EXPECT_EQ(LUMO_Get_PSTM_Base(nullptr, "$PSTMDR1", 8), LUMO_ERROR_EPARM);
}

TEST(PstmParsers, OneSentenceEach) {
  {
    auto r = pstm(LUMO_Parser_PSTMDR1, "PSTMDR1,0.1,0.2,0.3,1.01,0.01,0.02,0.03,0.04,0.05,0.06,1.002,0,0", 7);
    EXPECT_FIELD(r->m_pitch, 0.1);
    EXPECT_FIELD(r->odometer_scale, 1.002);
    EXPECT_FIELD(r->res2_baro, 0.0);
  }
  {  // the front end reads the first field's text and the fifth field
    auto r = pstm(LUMO_Parser_PSTMDR2, "PSTMDR2,0x1F ok,0x03,1,512,2,0.5,0.7,3,1.02,1", 8);
    EXPECT_STREQ(r->imu_cal, "0x1F ok");
    EXPECT_STREQ(r->as_cal, "0x03");
    EXPECT_FIELD(r->motion_status, 1);
    EXPECT_FIELD(r->err_code, 512);
    EXPECT_FIELD(r->sr, 2);
    EXPECT_FIELD(r->along_track_error, 0.7);
    EXPECT_FIELD(r->vro_st, 1);
  }
  {
    auto r = pstm(LUMO_Parser_PSTMDRBSD, "PSTMDRBSD,1234.5,4000000000,1,2,3,4,5,6", 1);
    EXPECT_FIELD(r->time_stamp, 1234.5);
    EXPECT_FIELD(r->cpu_time, 4000000000u);
    EXPECT_FIELD(r->acc_z_bias_sd, 6.0);
  }
  {
    auto r = pstm(LUMO_Parser_PSTMDRCAL, "PSTMDRCAL,1,1,0,1,1,0,1,C", 6);
    EXPECT_FIELD(r->dr_is_calib, 1);
    EXPECT_FIELD(r->gyro_sensitivity_is_calib, 0);
    EXPECT_FIELD(r->acc_integrity, 1);
    EXPECT_FIELD(r->dr_calib_status, 'C');
    EXPECT_EQ(r->dr_calib_status.type, LUMO_TYPE_CHAR);
  }
  {  // the IMU flag comes in hexadecimal
    auto r = pstm(LUMO_Parser_PSTMDRCAL, "PSTMDRCAL,1,1,1,1,FE,1,1,C", 6);
    EXPECT_FIELD(r->imu_flag, 0xFE);
    EXPECT_EQ(r->imu_flag.type, LUMO_TYPE_U8);
    EXPECT_FIELD(r->gyro_integrity_flag, 1);
  }
  {
    auto r = pstm(LUMO_Parser_PSTMDRCONFID, "PSTMDRCONFID,1,2,3,4,5,6,7,8,9,10,11,12,13", 0);
    EXPECT_FIELD(r->lat_std_dev, 1.0);
    EXPECT_FIELD(r->speed_std_dev, 13.0);
  }
  {
    auto r = pstm(LUMO_Parser_PSTMDRGPS, "PSTMDRGPS,31.1,121.2,0.5,-0.5,1.2,0.8,0.9,1.5,0.1,0.01,45.3", 2);
    EXPECT_FIELD(r->lat, 31.1);
    EXPECT_FIELD(r->height, 45.3);
  }
  {
    auto r = pstm(LUMO_Parser_PSTMDRPVA, "PSTMDRPVA,100.5,200,31.1,121.2,45.3,0.1,0.2,0.3,1.5,-2.5,270.0", 3);
    EXPECT_FIELD(r->cpu_time, 200.0);
    EXPECT_FIELD(r->heading, 270.0);
  }
  {
    auto r = pstm(LUMO_Parser_PSTMDRSINT, "PSTMDRSINT,100,101,102,103,1,2,3,4,5,6,7,8,9,10", 4);
    EXPECT_FIELD(r->gyro_sample_count, 100u);
    EXPECT_FIELD(r->odometer_count, 103u);
    EXPECT_FIELD(r->gyro_int_time, 1.0);
    EXPECT_FIELD(r->pres_avg, 10.0);
  }
  {  // the first field is kept even though nothing names it
    auto r = pstm(LUMO_Parser_PSTMDRSVF, "PSTMDRSVF,,12345,0.1,0.2,9.8,0.01,0.02,0.03", 5);
    EXPECT_ABSENT(r->first);
    EXPECT_FIELD(r->cpu_time, 12345.0);
    EXPECT_FIELD(r->z_angular_rate, 0.03);
  }
}

TEST(PstmParsers, SensorMessageFieldsFollowTheMessageId) {
  {
    auto r = pstm(LUMO_Parser_PSTMDRSENMSG, "PSTMDRSENMSG,3,1000.5,12.25,1", 9);
    EXPECT_FIELD(r->msg_id, 3);
    EXPECT_FIELD(r->time_stamp, 1000.5);
    EXPECT_FIELD(r->value, 12.25);
    EXPECT_FIELD(r->flag, 1);
    EXPECT_ABSENT(r->x);
  }
  {
    auto r = pstm(LUMO_Parser_PSTMDRSENMSG, "PSTMDRSENMSG,24,1000.5,36.5,0", 9);
    EXPECT_FIELD(r->value, 36.5);
    EXPECT_FIELD(r->flag, 0);
  }
  {
    auto r = pstm(LUMO_Parser_PSTMDRSENMSG, "PSTMDRSENMSG,31,1000.5,0.1,0.2,0.3", 9);
    EXPECT_FIELD(r->time_stamp, 1000.5);
    EXPECT_FIELD(r->x, 0.1);
    EXPECT_FIELD(r->z, 0.3);
    EXPECT_ABSENT(r->value);
  }
  for (const char* other : {"PSTMDRSENMSG,5,1000.5,1,2", "PSTMDRSENMSG,,1000.5,1,2"}) {
    auto r = pstm(LUMO_Parser_PSTMDRSENMSG, other, 9);
    EXPECT_ABSENT(r->time_stamp);
    EXPECT_ABSENT(r->value);
    EXPECT_ABSENT(r->x);
  }
}

TEST(PstmParsers, ShortSentenceLeavesTheRestAbsent) {
  auto r = pstm(LUMO_Parser_PSTMDRCAL, "PSTMDRCAL,1,0", 6);
  EXPECT_FIELD(r->odo_is_calib, 0);
  EXPECT_ABSENT(r->gyro_sensitivity_is_calib);
  EXPECT_ABSENT(r->dr_calib_status);
  EXPECT_EQ(LUMO_Parser_PSTMDRCAL(r.get(), nullptr, "$PSTMDRCAL", 10), LUMO_ERROR_EPARM);
}

}  // namespace
