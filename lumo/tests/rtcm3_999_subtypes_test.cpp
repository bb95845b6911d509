#include "rtcm3_999_frames.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

using namespace rtcm3_999_test;

// ---- Status and position ----

TEST(Rtcm3_999Status, RssShortFrameReadsNarrowerFieldsInPlace) {
  // 12 bytes: too short for the 30-bit tow, so week, leaps and safety_info are read from bit 44 on.
  Bytes frame = sub_type(LUMO_RTCM3_999_RSS).put(16, 2300).put(8, 18).put(1, 1).put(3, 0).frame();
  ASSERT_EQ(frame.size(), 12u);
  const auto r = parse(LUMO_Parser_RTCM3_RSS, frame);
  EXPECT_FALSE(r->tow.present);
  EXPECT_EQ(r->week.value, 2300);
  EXPECT_EQ(r->leaps.value, 18);
  EXPECT_TRUE(r->safety_info.present);
  EXPECT_EQ(r->safety_info.value, 1);
  EXPECT_FALSE(r->proto_ver.present);
  EXPECT_FALSE(r->sat_nv_msk.present);
}

TEST(Rtcm3_999Status, RssSignedScaledField) {
  FrameBuilder b = sub_type(LUMO_RTCM3_999_RSS);
  for (int bits : {30, 16, 8, 1, 7, 24, 8, 8, 8, 8, 4, 32, 32, 32, 32}) b.put(bits, 1);
  const auto r = parse(LUMO_Parser_RTCM3_RSS, b.put_signed(32, -12345).put(5, 31).put(32, 0xDEADBEEF).frame());
  EXPECT_DOUBLE_EQ(r->nco_clk_dft.value, -1.2345);
  EXPECT_EQ(r->nco_clk_dft.raw, -12345);
  EXPECT_EQ(r->nco_clk_dft.type, LUMO_TYPE_DOUBLE);
  EXPECT_EQ(r->bst_sat_type.value, 31u);
  EXPECT_EQ(r->sat_nv_msk.value, 0xDEADBEEFu);
}

TEST(Rtcm3_999Status, PvtAbsentValuesAndUnits) {
  EXPECT_FALSE(parse(LUMO_Parser_RTCM3_PVT, sub_type(4).frame())->sta_id.present);  // 9 bytes
  const auto ten = parse(LUMO_Parser_RTCM3_PVT, sub_type(4).put(12, 7).frame());
  EXPECT_TRUE(ten->sta_id.present);
  EXPECT_FALSE(ten->itrf_ry.present);

  const Bytes frame = sub_type(4)
                          .put(12, 1).put(6, 0).put(4, 1)
                          .put(8, 255)  // num_sat_use: no data
                          .put(8, 12).put(8, 9).put(8, 10).put(8, 11)
                          .put_signed(15, -16384)  // geo_sep: no data
                          .put(24, 3).put(12, 1023).put(4, 15)
                          .put(30, 345678).put(16, 2300).put(8, 18)
                          .put_signed(38, 0).put_signed(38, -1).put_signed(38, 123456789012LL)
                          .put_signed(32, -5).put_signed(32, 0).put_signed(32, INT32_MIN)
                          .frame();
  ASSERT_EQ(frame.size(), static_cast<size_t>(LUMO_RTCM3_999_PVT_FRAME));
  const auto r = parse(LUMO_Parser_RTCM3_PVT, frame);
  EXPECT_FALSE(r->num_sat_use.present);
  EXPECT_EQ(r->num_sat_use.raw, 255);
  EXPECT_EQ(r->num_sat_view.value, 12);
  EXPECT_DOUBLE_EQ(r->hdop.value, 0.9);
  EXPECT_FALSE(r->geo_sep.present);
  EXPECT_EQ(r->age_diff.type, LUMO_TYPE_I32);
  EXPECT_FALSE(r->diff_sta_id.present);  // 1023, not 4095
  EXPECT_FALSE(r->tme_id.present);
  EXPECT_EQ(r->epo_t.value, 345u);
  EXPECT_EQ(r->epo_t.raw, 345678);
  EXPECT_FALSE(r->pos_ecef_x.present);
  EXPECT_TRUE(r->pos_ecef_y.present);
  EXPECT_DOUBLE_EQ(r->pos_ecef_y.value, -0.0001);
  EXPECT_DOUBLE_EQ(r->pos_ecef_z.value, 12345678.9012);
  EXPECT_DOUBLE_EQ(r->vec_ecef_x.value, -0.000005);
  EXPECT_TRUE(r->vec_ecef_z.present);  // no invalid value for velocities
}

TEST(Rtcm3_999Status, PosqmReadsOnlyTheKnownMetric) {
  const auto one = parse(LUMO_Parser_RTCM3_POSQM, sub_type(5).put(30, 1000).put(4, 0).put(16, 0x0001).put(20, 777).frame());
  EXPECT_EQ(one->epo_t.value, 1u);
  EXPECT_TRUE(one->pos_qlty_mtc[0].present);
  EXPECT_EQ(one->pos_qlty_mtc[0].value, 777u);
  EXPECT_EQ(one->pos_qlty_mtc[0].type, LUMO_TYPE_U32);
  const auto others = parse(LUMO_Parser_RTCM3_POSQM, sub_type(5).put(30, 1000).put(4, 0).put(16, 0xFFFE).put(20, 777).frame());
  for (const auto& slot : others->pos_qlty_mtc) EXPECT_FALSE(slot.present);
}

FrameBuilder epvt_through_clock_drift() {
  FrameBuilder b = sub_type(LUMO_RTCM3_999_EPVT);
  b.put(12, 100).put(6, 0).put(4, 1).put(1, 1).put(1, 0).put(1, 1).put(1, 0).put(8, 20).put(8, 30);
  b.put(8, 5).put(8, 6).put(8, 7).put_signed(15, 2500).put(24, 16777215).put(12, 5).put(4, 2).put(4, 3);
  b.put(30, 86400500).put(16, 2300).put(8, 18).put_signed(32, INT32_MIN).put_signed(32, -400000);
  b.put_signed(20, 1234).put_signed(20, -524288).put_signed(20, 5).put_signed(16, -32768);
  b.put(16, 65535).put(16, 150).put(16, 0).put_signed(32, -77).put_signed(32, 88);
  return b;
}

TEST(Rtcm3_999Status, EpvtTrailingPairOnlyWith40BitsLeft) {
  const auto r = parse(LUMO_Parser_RTCM3_EPVT, epvt_through_clock_drift().frame());
  EXPECT_EQ(r->status.value, 1);
  EXPECT_EQ(r->fix_itgrt.value, 1);
  EXPECT_DOUBLE_EQ(r->geo_sep.value, 25.0);
  EXPECT_FALSE(r->age_diff.present);
  EXPECT_EQ(r->tme_vldty.value, 3);
  EXPECT_EQ(r->tow.value, 86400u);
  EXPECT_FALSE(r->lat.present);
  EXPECT_DOUBLE_EQ(r->lon.value, -400.0);
  EXPECT_FALSE(r->vel_hor.present);
  EXPECT_FALSE(r->crs_agl.present);
  EXPECT_FALSE(r->prot_lv_hor.present);
  EXPECT_DOUBLE_EQ(r->prot_lv_ver.value, 1.5);
  EXPECT_EQ(r->recv_clk_bias.value, -77);
  EXPECT_EQ(r->recv_clk_drift.value, 88);
  EXPECT_FALSE(r->ext_val_1.present);
  EXPECT_FALSE(r->ext_val_2.present);

  const auto longer = parse(LUMO_Parser_RTCM3_EPVT, epvt_through_clock_drift().put_signed(20, -9).put_signed(20, 9).frame());
  EXPECT_DOUBLE_EQ(longer->ext_val_1.value, -9.0);
  EXPECT_DOUBLE_EQ(longer->ext_val_2.value, 9.0);
}

// ---- Configuration, response, version, auxiliary ----

TEST(Rtcm3_999Config, RccWordsByMask) {
  const auto none = parse(LUMO_Parser_RTCM3_RCC, sub_type(2).put(10, 5).put(2, 1).put(8, 63).put(1, 0).put(1, 0).put(16, 0).frame());
  EXPECT_EQ(none->word_num, 0);
  EXPECT_FALSE(none->cfg_word[0].present);
  const auto two = parse(LUMO_Parser_RTCM3_RCC, sub_type(2).put(10, 5).put(2, 1).put(8, 63).put(1, 0).put(1, 0)
                                                     .put(16, 0x8001).put(32, 0x64636261).put(32, 7).frame());
  EXPECT_EQ(two->word_num, 2);
  EXPECT_EQ(two->cfg_word[0].value, 0x64636261u);  // "abcd", least significant byte first
  EXPECT_EQ(two->cfg_word[1].value, 7u);
  const auto short_frame = parse(LUMO_Parser_RTCM3_RCC, sub_type(2).put(10, 5).put(2, 3).frame());
  ASSERT_EQ(short_frame->base.frame_length, 10);
  EXPECT_TRUE(short_frame->resp_id.present);
  EXPECT_TRUE(short_frame->cfg_blck.present);
  EXPECT_FALSE(short_frame->cfg_page_msk.present);
  EXPECT_EQ(short_frame->word_num, 0);
}

TEST(Rtcm3_999Config, RespShortFrame) {
  const auto r = parse(LUMO_Parser_RTCM3_RESP, sub_type(19).put(10, 9).frame());
  EXPECT_TRUE(r->resp_id.present);
  EXPECT_EQ(r->resp_id.value, 9);
  EXPECT_FALSE(r->resp_code.present);
}

TEST(Rtcm3_999Config, FirmwareVersionText) {
  FrameBuilder hello = sub_type(25).put(8, 5);
  for (char c : std::string("V1.2x")) hello.put(8, static_cast<uint8_t>(c));
  EXPECT_STREQ(parse(LUMO_Parser_RTCM3_FWVER, hello.frame())->ver_str, "V1.2x");
  const auto empty = parse(LUMO_Parser_RTCM3_FWVER, sub_type(25).put(8, 0).frame());
  EXPECT_EQ(empty->ver_len, 0);
  EXPECT_EQ(empty->ver_str[0], 0);
  // A length beyond the frame: only the characters before the CRC are taken.
  const auto cut = parse(LUMO_Parser_RTCM3_FWVER, sub_type(25).put(8, 200).put(8, 'a').put(8, 'b').frame());
  EXPECT_EQ(cut->ver_len, 200);
  EXPECT_STREQ(cut->ver_str, "ab");
}

TEST(Rtcm3_999Config, AuxWordCountFromTheHeader) {
  const auto one = parse(LUMO_Parser_RTCM3_AUX, sub_type(22).put(8, 3).put_signed(32, -2).frame());
  ASSERT_EQ(LUMO_Get_Bit_U(one->base.frame, 14, 10), 8u);
  EXPECT_EQ(one->type_id.value, 3);
  EXPECT_EQ(one->data_num, 1);
  EXPECT_EQ(one->data[0].value, -2);
  const auto none = parse(LUMO_Parser_RTCM3_AUX, sub_type(22).put(4, 0).frame());
  EXPECT_EQ(none->data_num, 0);
  // The header promises three words; the caller's length holds one.
  Bytes frame = sub_type(22).put(8, 1).put(32, 10).put(32, 11).put(32, 12).frame();
  const auto base = classify(frame);
  auto r = std::make_unique<LUMO_RTCM3_MSG_999_AUX_T>();
  ASSERT_EQ(LUMO_Parser_RTCM3_AUX(r.get(), base.get(), base->frame, static_cast<uint16_t>(frame.size() - 8)), LUMO_OK);
  EXPECT_EQ(r->data_num, 3);
  EXPECT_TRUE(r->data[0].present);
  EXPECT_FALSE(r->data[1].present);
  EXPECT_FALSE(r->data[2].present);
}

// ---- Signal and satellite ----

FrameBuilder sigqm2(uint8_t gnss, uint64_t sat_mask, uint32_t mtc_msk) {
  FrameBuilder b = sub_type(26);
  b.put(30, 5000).put(4, gnss).put(40, sat_mask).put(32, mtc_msk);
  return b;
}

TEST(Rtcm3_999Satellites, Sigqm2SatelliteNumbers) {
  const uint64_t first_and_last = (uint64_t{1} << 39) | 1u;
  const auto extended = parse(LUMO_Parser_RTCM3_SIGQM2, sigqm2(13, first_and_last, 0).put(1, 0).frame());
  ASSERT_EQ(extended->satsize, 2);
  EXPECT_EQ(extended->satid[0], 41);
  EXPECT_EQ(extended->satid[1], 80);
  const auto gps = parse(LUMO_Parser_RTCM3_SIGQM2, sigqm2(1, first_and_last, 0).put(1, 0).frame());
  EXPECT_EQ(gps->satid[0], 1);
  EXPECT_EQ(gps->satid[1], 40);
  EXPECT_EQ(gps->sat_mask.type, LUMO_TYPE_U64);
}

TEST(Rtcm3_999Satellites, Sigqm2MetricsAndReservedStop) {
  // Metric 0, then the reserved metric 8: stop with what was read.
  const auto reserved = parse(LUMO_Parser_RTCM3_SIGQM2, sigqm2(1, 1, 0x101).put(1, 0).put(8, 42).frame(), LUMO_ERROR_EPARM);
  EXPECT_TRUE(reserved->mtc_v[0][0].present);
  EXPECT_EQ(reserved->mtc_v[0][0].value, 42);

  // Bit 31 brings metric 31 and the second mask; 0x30 selects metrics 36 and 37; metric 5 over 2^31.
  const uint32_t mask = (1u << 31) | (1u << 5);
  FrameBuilder b = sigqm2(1, 0x3, mask).put(32, 0x30).put(1, 1);
  for (int sat = 0; sat < 2; ++sat) b.put(32, 0xFFFFFFF0u + sat).put(1, 1).put(32, 0x80000000u).put(16, 65535);
  const auto r = parse(LUMO_Parser_RTCM3_SIGQM2, b.frame());
  EXPECT_EQ(r->qlty_mtc, 1);
  EXPECT_EQ(r->mtc_msk2.value, 0x30u);
  EXPECT_EQ(r->mult_msg_ind.value, 1);
  for (int sat = 0; sat < 2; ++sat) {
    const auto& m = r->mtc_v[sat];
    EXPECT_EQ(m[5].value, INT32_MIN);
    EXPECT_EQ(m[5].raw, 0xFFFFFFF0LL + sat);
    EXPECT_EQ(m[5].type, LUMO_TYPE_U32);
    EXPECT_EQ(m[31].value, 1);
    EXPECT_EQ(m[36].value, INT32_MIN);
    EXPECT_EQ(m[37].value, 65535);
    EXPECT_EQ(m[37].type, LUMO_TYPE_U16);
    EXPECT_FALSE(m[0].present);
  }

  // Without bit 31 there is no second mask; a re-parse clears the present flags of every slot.
  auto again = std::make_unique<LUMO_RTCM3_MSG_999_SIGQM2_T>();
  std::memcpy(again.get(), r.get(), sizeof *again);
  const auto base = classify(sigqm2(1, 0, 0x30).put(1, 0).frame());
  ASSERT_EQ(LUMO_Parser_RTCM3_SIGQM2(again.get(), base.get(), base->frame, base->frame_length), LUMO_OK);
  EXPECT_EQ(again->qlty_mtc, 0);
  EXPECT_FALSE(again->mtc_msk2.present);
  EXPECT_EQ(again->satsize, 0);
  EXPECT_FALSE(again->mtc_v[0][5].present);
  EXPECT_FALSE(again->mtc_v[1][37].present);
}

TEST(Rtcm3_999Satellites, StgsvReadsTheFirstFldNumFields) {
  const uint64_t two_sats = (uint64_t{1} << 39) | (uint64_t{1} << 37);  // satellites 1 and 3
  FrameBuilder b = sub_type(28).put(30, 1).put(4, 3).put(40, two_sats).put(40, 0xFFFFFFFFFFull).put(8, 0x81).put(1, 0);
  b.put_signed(8, -128).put(9, 200).put_signed(8, 45).put(9, 511);
  const auto r = parse(LUMO_Parser_RTCM3_STGSV, b.frame());
  ASSERT_EQ(r->sat_num, 2);
  EXPECT_EQ(r->satids[0], 1);
  EXPECT_EQ(r->satids[1], 3);
  EXPECT_EQ(r->flds_msk.value, 0x81);
  EXPECT_EQ(r->fld_num, 2);
  EXPECT_FALSE(r->sat[0].ele.present);
  EXPECT_EQ(r->sat[0].azi.value, 200);
  EXPECT_EQ(r->sat[1].ele.value, 45);
  EXPECT_EQ(r->sat[1].ele.type, LUMO_TYPE_I8);
  EXPECT_FALSE(r->sat[1].azi.present);
  EXPECT_FALSE(r->sat[0].b1_CN0.present);
  EXPECT_EQ(r->sat[0].b1_CN0.bits, 0);
}

TEST(Rtcm3_999Satellites, StgsaBandsByMask) {
  const auto r = parse(LUMO_Parser_RTCM3_STGSA, sub_type(29).put(30, 1).put(4, 1).put(1, 1).put(2, 3).put(4, 0x5)
                                                     .put(8, 12).put(8, 255).put(8, 20).put(1, 0)
                                                     .put(40, uint64_t{1} << 39).put(40, 0x3).frame());
  EXPECT_DOUBLE_EQ(r->hdop.value, 1.2);
  EXPECT_FALSE(r->vdop.present);
  EXPECT_EQ(r->bandsize[0], 1);
  EXPECT_EQ(r->satid[0][0], 1);
  EXPECT_EQ(r->bandsize[2], 2);
  EXPECT_EQ(r->satid[2][0], 39);
  EXPECT_EQ(r->satid[2][1], 40);
  for (int band : {1, 3}) {
    EXPECT_EQ(r->bandsize[band], 0);
    EXPECT_FALSE(r->sat_mask[band].present);
    for (uint8_t id : r->satid[band]) EXPECT_EQ(id, LUMO_RTCM3_999_NO_SATELLITE);
  }
}

TEST(Rtcm3_999Satellites, StgstScales) {
  FrameBuilder b = sub_type(30).put(30, 9);
  b.put(20, 150).put(20, 0).put(20, 0).put_signed(16, -905).put(20, 0).put(20, 0).put(20, 0).put(20, 1).put(20, 0).put(20, 1048575);
  const auto r = parse(LUMO_Parser_RTCM3_STGST, b.frame());
  EXPECT_DOUBLE_EQ(r->gst_v1.value, 1.5);
  EXPECT_DOUBLE_EQ(r->gst_v4.value, -90.5);
  EXPECT_DOUBLE_EQ(r->gst_v8.value, 0.001);
  EXPECT_DOUBLE_EQ(r->gst_v10.value, 1048.575);
}

// ---- Bias, RF status, sensors ----

TEST(Rtcm3_999Sensors, IfbValueCountIsTheMaskProduct) {
  FrameBuilder b = sub_type(8).put(30, 1).put(8, 0x03).put(16, 0x0001).put(8, 0x07);
  for (int i = 0; i < 7; ++i) b.put(16, 100 + i);
  const auto r = parse(LUMO_Parser_RTCM3_IFB, b.frame());
  EXPECT_EQ(r->bias_num, 2);
  EXPECT_EQ(r->ifb_num, 1);
  EXPECT_EQ(r->type_num, 3);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r->value[i].value, 100 + i);
  EXPECT_FALSE(r->value[6].present);
  const auto absent = parse(LUMO_Parser_RTCM3_IFB, sub_type(8).put(30, 1).put(8, 0xFF).put(16, 0xFFFF).frame());
  EXPECT_EQ(absent->type_num, 0);
  EXPECT_FALSE(absent->value[0].present);
}

FrameBuilder& ifbdata_entry(FrameBuilder& b) {
  b.put(4, 1).put(8, 2).put(8, 3).put_signed(16, -4);
  for (int v = 5; v <= 10; ++v) b.put(8, v);
  return b.put(32, 1500).put(32, 100000).put(32, 0).put(32, 0).put(32, 0).put(32, 7);
}

TEST(Rtcm3_999Sensors, IfbdataEntriesByMask) {
  FrameBuilder b = sub_type(27).put(30, 1).put(8, 2).put(32, 3).put(16, 0x8001);
  ifbdata_entry(ifbdata_entry(b));
  const auto r = parse(LUMO_Parser_RTCM3_IFBDATA, b.frame());
  EXPECT_EQ(r->ent_msk.type, LUMO_TYPE_U32);
  EXPECT_EQ(r->ent_msk.value, 0x8001);
  for (int i = 0; i < LUMO_RTCM3_999_IFBDATA_ENTRIES; ++i) EXPECT_EQ(r->entry[i].flag, i == 0 || i == 15) << i;
  for (int i : {0, 15}) {
    EXPECT_EQ(r->entry[i].ent_v4.value, -4);
    EXPECT_EQ(r->entry[i].ent_v10.value, 10);
    EXPECT_DOUBLE_EQ(r->entry[i].ent_v11.value, 1.5);
    EXPECT_DOUBLE_EQ(r->entry[i].ent_v12.value, 1.0);
    EXPECT_DOUBLE_EQ(r->entry[i].ent_v16.value, 0.00007);
  }
  EXPECT_FALSE(r->entry[1].ent_v1.present);
}

TEST(Rtcm3_999Sensors, RfsGroupsAndLists) {
  FrameBuilder cw_nfd = sub_type(24).put(30, 1).put(8, 0x09);
  cw_nfd.put(4, 1).put(8, 2).put(32, 3).put(8, 0x81).put(32, 70).put(32, 77);
  for (int i = 0; i < 6; ++i) cw_nfd.put(32, 1000 + i);
  const auto r = parse(LUMO_Parser_RTCM3_RFS, cw_nfd.frame());
  EXPECT_EQ(r->cw_grp, 1);
  EXPECT_EQ(r->nfd_grp, 1);
  EXPECT_EQ(r->agc_grp + r->wbj_grp + r->asd_grp + r->as_grp, 0);
  EXPECT_EQ(r->cw_pwr[0].value, 70u);
  EXPECT_EQ(r->cw_pwr[7].value, 77u);
  for (int i = 1; i < 7; ++i) EXPECT_FALSE(r->cw_pwr[i].present);
  EXPECT_EQ(r->nfd_ddc[5].value, 1005u);

  const auto versioned = parse(LUMO_Parser_RTCM3_RFS, sub_type(24).put(30, 1).put(8, 0x20).put(6, 63)
                                                         .put(4, 1).put(32, 5).put(6, 2).put(16, 11).put(16, 12).frame());
  EXPECT_EQ(versioned->as_lst_len.value, 2);
  EXPECT_EQ(versioned->as_lst_flds[1].value, 12);
  EXPECT_FALSE(versioned->as_lst_flds[2].present);
  FrameBuilder plain = sub_type(24).put(30, 1).put(8, 0x24).put(6, 0x2).put(32, 9).put(6, 5);
  for (int i = 0; i < 5; ++i) plain.put(16, 20 + i);
  const auto five = parse(LUMO_Parser_RTCM3_RFS, plain.frame());
  EXPECT_EQ(five->wbj_res.value, 9u);
  EXPECT_EQ(five->as_fmt_flds[4].value, 24);
  EXPECT_FALSE(five->as_fmt_flds[5].present);
  EXPECT_FALSE(five->as_lst_flds[0].present);
}

TEST(Rtcm3_999Sensors, SensBlocks) {
  const auto r = parse(LUMO_Parser_RTCM3_SENS, sub_type(64).put(8, 3)
                                                   .put(8, 30).put(32, 1).put_signed(16, 1).put_signed(16, 2).put_signed(16, 3)
                                                   .put(8, 7)
                                                   .put(8, 30).put(32, 2).put_signed(16, -1000).put_signed(16, 0).put_signed(16, 0)
                                                   .frame());
  EXPECT_EQ(r->blk_num.type, LUMO_TYPE_U8);
  EXPECT_DOUBLE_EQ(r->blk_num.value, 3.0);
  EXPECT_EQ(r->blk30.blk_type.value, 30);
  EXPECT_TRUE(r->blk30.blk_type.present);
  EXPECT_EQ(r->blk30.blk_type.bits, 0);
  EXPECT_DOUBLE_EQ(r->blk30.blk_tag.value, 2 * 977.5171);
  EXPECT_DOUBLE_EQ(r->blk30.acc_x.value, -61.0);
  EXPECT_FALSE(r->blk31.blk_type.present);

  // After an unknown type byte the next byte is the next block's type; a missing type byte ends the loop.
  const auto gyro = parse(LUMO_Parser_RTCM3_SENS, sub_type(64).put(8, 200).put(8, 7).put(8, 31).put(32, 1)
                                                      .put_signed(16, 100).put_signed(16, 0).put_signed(16, -1).frame());
  EXPECT_DOUBLE_EQ(gyro->blk31.gyr_x.value, 437.0);
  EXPECT_DOUBLE_EQ(gyro->blk31.gyr_z.value, -4.37);
  EXPECT_FALSE(gyro->blk0.blk_type.present);
}

}  // namespace
