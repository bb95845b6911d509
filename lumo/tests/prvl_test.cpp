#include "debug_capture.hpp"
#include "lumo_prvl.h"
#include "proprietary_sentence.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

template <typename Record>
std::unique_ptr<Record> prvl(int (*parse)(Record*, const LUMO_PRVL_Base_T*, const char*, uint16_t),
                             const std::string& body, int id) {
  return classify_and_parse(LUMO_Get_PRVL_Base, parse, body, id);
}

int prvl_id(const std::string& text) {
  LUMO_PRVL_Base_T base;
  EXPECT_EQ(LUMO_Get_PRVL_Base(&base, text.data(), static_cast<uint16_t>(text.size())), LUMO_OK) << text;
  return base.id;
}

TEST(PrvlBase, IdIsTheIndexOfTheNameInTheFirstField) {
  const struct {
    const char* text;
    int id;
  } cases[] = {
      {"$PRVLCFGANTENNA,R,1,0*00", 0},
      {"$PRVLCFGUART,R,1", LUMO_PRVL_ID_CFGUART},
      {"$PRVLVERNO*58\r\n", 27},  // reply without a comma: the name ends at '*'
      {"$PRVLQVER", 29},
      {"$PRVLFWUPGRADEERROR,1", 67},
      {"$PRVLCFGLBAND,1", 75},
      {"$PRVLGGA,1,GPGGA", 62},
      {"$PRVLCFGUARTX,R", -1},  // longer than a name
      {"$PRVLCFGUAR,R", -1},    // shorter than a name
      {"PRVLCFGUART,R", -1},    // no '$'
      {"$PRVL,1", -1},
      {"", -1},
      {"$GPGGA,1", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(prvl_id(c.text), c.id) << c.text;
}

TEST(PrvlBase, CopiesTheTextAndRejectsOneThatDoesNotFit) {
  const std::string fits = "$PRVLTXT," + std::string(LUMO_SENTENCE_TEXT_CAPACITY - 10, 'a');
  LUMO_PRVL_Base_T base;
  ASSERT_EQ(LUMO_Get_PRVL_Base(&base, fits.data(), static_cast<uint16_t>(fits.size())), LUMO_OK);
  EXPECT_EQ(base.id, LUMO_PRVL_ID_TXT);
  EXPECT_EQ(base.len, fits.size());
  EXPECT_EQ(std::string(base.text), fits);

  const std::string too_long = fits + "b";
  EXPECT_EQ(LUMO_Get_PRVL_Base(&base, too_long.data(), static_cast<uint16_t>(too_long.size())),
            LUMO_ERROR_E2LEN);
  EXPECT_EQ(base.id, -1);
  EXPECT_EQ(base.len, 0);
  EXPECT_EQ(base.text[0], '\0');
}

TEST(PrvlSetGet, MessageTypeFromTheStatusField) {
  const struct {
    const char* status;
    int type;
  } cases[] = {
      {"OK", LUMO_PRVL_MSG_OK}, {"W", LUMO_PRVL_MSG_SET}, {"R", LUMO_PRVL_MSG_GET},
      {"OKW", LUMO_PRVL_MSG_SET},  // a later match replaces an earlier one
      {"WR", LUMO_PRVL_MSG_GET},   {"OKR", LUMO_PRVL_MSG_GET},
      {"X", 0},                   {"", 0},
  };
  for (const auto& c : cases) {
    auto r = prvl(LUMO_Parser_PRVLCFGFIXRATE, std::string("PRVLCFGFIXRATE,") + c.status + ",1000",
                  LUMO_PRVL_ID_CFGFIXRATE);
    EXPECT_EQ(r->msg_type, c.type) << c.status;
    EXPECT_FIELD(r->interval, 1000u);
    EXPECT_ABSENT(r->err_code);
  }
}

TEST(PrvlSetGet, ErrorReplyCarriesOnlyItsErrorCode) {
  auto r = prvl(LUMO_Parser_PRVLCFGUART, "PRVLCFGUART,ERROR,-3,1,115200,8", LUMO_PRVL_ID_CFGUART);
  EXPECT_EQ(r->msg_type, LUMO_PRVL_MSG_ERROR);
  EXPECT_FIELD(r->err_code, -3);
  EXPECT_ABSENT(r->index);
  EXPECT_ABSENT(r->baud_rate);
  EXPECT_EQ(r->data_bit.raw_len, 0);
}

TEST(PrvlSetGet, AcknowledgementWithoutFieldsLeavesEveryValueAbsent) {
  auto r = prvl(LUMO_Parser_PRVLCFGCNST, "PRVLCFGCNST,OK", LUMO_PRVL_ID_CFGCNST);
  EXPECT_EQ(r->msg_type, LUMO_PRVL_MSG_OK);
  EXPECT_ABSENT(r->gps);
  EXPECT_ABSENT(r->navic);
}

TEST(PrvlParsers, SetGetReplies) {
  {
    auto r = prvl(LUMO_Parser_PRVLCFGANTENNA, "PRVLCFGANTENNA,R,1,0", 0);
    EXPECT_FIELD(r->power, 1);
    EXPECT_FIELD(r->mode, 0);
  }
  {
    auto r = prvl(LUMO_Parser_PRVLCFGGEOFENCE, "PRVLCFGGEOFENCE,R,2,1,0,3,31.1,121.2,31.3,121.4,31.5,121.6,31.7,121.8",
                  LUMO_PRVL_ID_CFGGEOFENCE);
    EXPECT_FIELD(r->index, 2);
    EXPECT_FIELD(r->status, 1);
    EXPECT_FIELD(r->shape, 3);
    EXPECT_FIELD(r->lat0, 31.1);
    EXPECT_FIELD(r->lat1_radius, 31.3);
    EXPECT_FIELD(r->lon3, 121.8);
  }
  EXPECT_FIELD(prvl(LUMO_Parser_PRVLCFGJAMMING, "PRVLCFGJAMMING,R,1", 4)->mode, 1);
  {
    auto r = prvl(LUMO_Parser_PRVLCFGODO, "PRVLCFGODO,R,1,12.5", LUMO_PRVL_ID_CFGODO);
    EXPECT_FIELD(r->state, 1);
    EXPECT_FIELD(r->init_dist, 12.5);
  }
  {
    auto r = prvl(LUMO_Parser_PRVLCFGCAN, "PRVLCFGCAN,R,1,1,0,5,7", LUMO_PRVL_ID_CFGCAN);
    EXPECT_FIELD(r->port_id, 1);
    EXPECT_FIELD(r->data_baudrate, 7);
  }
  {
    auto r = prvl(LUMO_Parser_PRVLCFGSVIN, "PRVLCFGSVIN,R,1,600,2.5,-2850000.1,4650000.2,3290000.3",
                  LUMO_PRVL_ID_CFGSVIN);
    EXPECT_FIELD(r->min_dur, 600u);
    EXPECT_FIELD(r->acc_limit_3d, 2.5);
    EXPECT_FIELD(r->ecef_z, 3290000.3);
  }
  {
    auto r = prvl(LUMO_Parser_PRVLCFGNMEADP, "PRVLCFGNMEADP,R,3,8,2,2,3,1", LUMO_PRVL_ID_CFGNMEADP);
    EXPECT_FIELD(r->utc_dp, 3);
    EXPECT_FIELD(r->pos_dp, 8);
    EXPECT_FIELD(r->cog_dp, 1);
  }
  EXPECT_FIELD(prvl(LUMO_Parser_PRVLCFGRCVRMODE, "PRVLCFGRCVRMODE,R,2", LUMO_PRVL_ID_CFGRCVRMODE)->mode, 2);
  {
    auto r = prvl(LUMO_Parser_PRVLCFGUART, "PRVLCFGUART,R,1,921600,8,0,0.5,1", LUMO_PRVL_ID_CFGUART);
    EXPECT_EQ(r->msg_type, LUMO_PRVL_MSG_GET);
    EXPECT_FIELD(r->index, 1);
    EXPECT_FIELD(r->baud_rate, 921600);
    EXPECT_FIELD(r->data_bit, 8);
    EXPECT_FIELD(r->parity, 0);
    EXPECT_FIELD(r->stop_bit, 0.5);
    EXPECT_FIELD(r->flow_ctrl, 1);
  }
  {
    auto r = prvl(LUMO_Parser_PRVLCFGPPS, "PRVLCFGPPS,R,1,1,500,2,0,3", LUMO_PRVL_ID_CFGPPS);
    EXPECT_FIELD(r->index, 1);
    EXPECT_FIELD(r->duration, 500);
    EXPECT_FIELD(r->mode, 2);
    EXPECT_FIELD(r->interval, 3);
  }
  {
    auto r = prvl(LUMO_Parser_PRVLCFGPROT, "PRVLCFGPROT,R,1,2,7,5", LUMO_PRVL_ID_CFGPROT);
    EXPECT_FIELD(r->port_type, 1);
    EXPECT_FIELD(r->port_id, 2);
    EXPECT_FIELD(r->input_prot, 7);
    EXPECT_FIELD(r->output_prot, 5);
  }
  EXPECT_FIELD(prvl(LUMO_Parser_PRVLCFGFIXRATE, "PRVLCFGFIXRATE,R,250", LUMO_PRVL_ID_CFGFIXRATE)->interval, 250u);
  EXPECT_FIELD(prvl(LUMO_Parser_PRVLCFGSBAS, "PRVLCFGSBAS,R,2B", LUMO_PRVL_ID_CFGSBAS)->mask, 0x2B);
  {
    auto r = prvl(LUMO_Parser_PRVLCFGCNST, "PRVLCFGCNST,R,1,1,0,1,0,0", LUMO_PRVL_ID_CFGCNST);
    EXPECT_FIELD(r->gps, 1);
    EXPECT_FIELD(r->galileo, 0);
    EXPECT_FIELD(r->bds, 1);
    EXPECT_FIELD(r->navic, 0);
  }
  {
    auto r = prvl(LUMO_Parser_PRVLCFGRTCM, "PRVLCFGRTCM,R,7,1,-5,7,3,1,30", LUMO_PRVL_ID_CFGRTCM);
    EXPECT_FIELD(r->msm_type, 7);
    EXPECT_FIELD(r->msm_elev_thd, -5);
    EXPECT_FIELD(r->meas_config, 3);
    EXPECT_FIELD(r->eph_interval, 30u);
  }
  {
    auto r = prvl(LUMO_Parser_PRVLCFGNMEATID, "PRVLCFGNMEATID,R,GN,1", LUMO_PRVL_ID_CFGNMEATID);
    EXPECT_STREQ(r->main_talker_id, "GN");
    EXPECT_FIELD(r->gsv_talker_id, 1);
  }
  EXPECT_FIELD(prvl(LUMO_Parser_PRVLCFGRTK, "PRVLCFGRTK,R,1,2", LUMO_PRVL_ID_CFGRTK)->rel_mode, 2);
  EXPECT_STREQ(prvl(LUMO_Parser_PRVLCFGRA, "PRVLCFGRA,R,0F0F", LUMO_PRVL_ID_CFGRA)->mask, "0F0F");
  {
    auto r = prvl(LUMO_Parser_PRVLCFGSIGNAL, "PRVLCFGSIGNAL,R,7,3,5,63,7,1", LUMO_PRVL_ID_CFGSIGNAL);
    EXPECT_FIELD(r->gps_sig, 7u);
    EXPECT_FIELD(r->nac_sig, 1u);
  }
  {
    auto r = prvl(LUMO_Parser_PRVLCFGSAT, "PRVLCFGSAT,R,1,2,4294967295,0", LUMO_PRVL_ID_CFGSAT);
    EXPECT_FIELD(r->mask_low, 4294967295u);
    EXPECT_FIELD(r->mask_high, 0u);
  }
  EXPECT_FIELD(prvl(LUMO_Parser_PRVLCFGRSID, "PRVLCFGRSID,R,1234", LUMO_PRVL_ID_CFGRSID)->id, 1234u);
  EXPECT_FIELD(prvl(LUMO_Parser_PRVLCFGBLD, "PRVLCFGBLD,R,1.25", LUMO_PRVL_ID_CFGBLD)->distance, 1.25);
  {
    auto r = prvl(LUMO_Parser_PRVLCFGATTBIAS, "PRVLCFGATTBIAS,R,0.1,-0.2,0.3", LUMO_PRVL_ID_CFGATTBIAS);
    EXPECT_FIELD(r->bias[0], 0.1);
    EXPECT_FIELD(r->bias[2], 0.3);
    EXPECT_ABSENT(r->bias[3]);
    EXPECT_ABSENT(r->bias[LUMO_DOUBLE_X16_COUNT - 1]);
  }
  {
    auto r = prvl(LUMO_Parser_PRVLEGMR, "PRVLEGMR,OK,SN0123456789", LUMO_PRVL_ID_EGMR);
    EXPECT_EQ(r->msg_type, LUMO_PRVL_MSG_OK);
    EXPECT_STREQ(r->sn, "SN0123456789");
    auto error = prvl(LUMO_Parser_PRVLEGMR, "PRVLEGMR,ERROR,1,SN0123456789", LUMO_PRVL_ID_EGMR);
    EXPECT_EQ(error->msg_type, LUMO_PRVL_MSG_ERROR);
    EXPECT_STREQ(error->sn, "");
  }
}

TEST(PrvlParsers, MessageRateInBothForms) {
  auto short_form = prvl(LUMO_Parser_PRVLCFGMSGRATE, "PRVLCFGMSGRATE,W,PRVLSVINSTATUS,1,1", LUMO_PRVL_ID_CFGMSGRATE);
  EXPECT_EQ(checksummed("PRVLCFGMSGRATE,W,PRVLSVINSTATUS,1,1"), "$PRVLCFGMSGRATE,W,PRVLSVINSTATUS,1,1*58\r\n");
  EXPECT_EQ(short_form->msg_type, LUMO_PRVL_MSG_SET);
  EXPECT_ABSENT(short_form->port_type);
  EXPECT_ABSENT(short_form->port_id);
  EXPECT_STREQ(short_form->msg_name, "PRVLSVINSTATUS");
  EXPECT_FIELD(short_form->rate, 1);
  EXPECT_FIELD(short_form->msg_ver, 1);

  auto long_form = prvl(LUMO_Parser_PRVLCFGMSGRATE, "PRVLCFGMSGRATE,R,1,2,GGA,5,2", LUMO_PRVL_ID_CFGMSGRATE);
  EXPECT_FIELD(long_form->port_type, 1);
  EXPECT_FIELD(long_form->port_id, 2);
  EXPECT_STREQ(long_form->msg_name, "GGA");
  EXPECT_FIELD(long_form->rate, 5);
  EXPECT_FIELD(long_form->msg_ver, 2);

  // A single number before the name is no port pair.
  auto odd = prvl(LUMO_Parser_PRVLCFGMSGRATE, "PRVLCFGMSGRATE,R,1,GGA,5", LUMO_PRVL_ID_CFGMSGRATE);
  EXPECT_ABSENT(odd->port_type);
  EXPECT_STREQ(odd->msg_name, "GGA");
  EXPECT_FIELD(odd->rate, 5);
}

TEST(PrvlParsers, Outputs) {
  {
    auto r = prvl(LUMO_Parser_PRVLANTENNASTATUS, "PRVLANTENNASTATUS,2,1,0,2,3", LUMO_PRVL_ID_ANTENNASTATUS);
    EXPECT_FIELD(r->msg_ver, 2);
    EXPECT_FIELD(r->ant1_status, 1);
    EXPECT_FIELD(r->ant2_status, 0);
    EXPECT_FIELD(r->ant1_power_ind, 2);
    EXPECT_FIELD(r->ant2_power_ind, 3);
    EXPECT_ABSENT(r->mode_ind);
  }
  {
    auto r = prvl(LUMO_Parser_PRVLGEOFENCESTATUS, "PRVLGEOFENCESTATUS,1,123456.50,1,2,0,0", 3);
    EXPECT_FIELD(r->time, 123456.5);
    EXPECT_FIELD(r->state2, 2);
    EXPECT_FIELD(r->state4, 0);
  }
  EXPECT_FIELD(prvl(LUMO_Parser_PRVLJAMMINGSTATUS, "PRVLJAMMINGSTATUS,1,2", 5)->status, 2);
  EXPECT_FIELD(prvl(LUMO_Parser_PRVLODO, "PRVLODO,1,123456.00,1,1500.25", LUMO_PRVL_ID_ODO)->dist, 1500.25);
  {
    auto r = prvl(LUMO_Parser_PRVLPVT,
                  "PRVLPVT,1,123456000,20250311,123456.00,0.0,3,18,18,31.123,121.456,12.3,8.9,0.1,-0.2,0.3,0.4,"
                  "90.5,0.8,1.2",
                  LUMO_PRVL_ID_PVT);
    EXPECT_FIELD(r->tow, 123456000u);
    EXPECT_FIELD(r->fix_mode, 3);
    EXPECT_FIELD(r->lat, 31.123);
    EXPECT_FIELD(r->heading, 90.5);
    EXPECT_FIELD(r->pdop, 1.2);
  }
  {
    auto r = prvl(LUMO_Parser_PRVLGNSSTEMP, "PRVLGNSSTEMP,1,123456.00,45.5,0", LUMO_PRVL_ID_GNSSTEMP);
    EXPECT_FIELD(r->temp, 45.5);
    EXPECT_FIELD(r->status, 0);
  }
  {  // the front end reads the version (1st field) and the fifth and sixth fields
    auto r = prvl(LUMO_Parser_PRVLEPE, "PRVLEPE,2,1.1,1.2,2.3,1.6,2.8", LUMO_PRVL_ID_EPE);
    EXPECT_FIELD(r->msg_ver, 2);
    EXPECT_FIELD(r->epe_north, 1.1);
    EXPECT_FIELD(r->epe_2d, 1.6);
    EXPECT_FIELD(r->epe_3d, 2.8);
  }
  {  // second and third fields
    auto r = prvl(LUMO_Parser_PRVLDRCAL, "PRVLDRCAL,1,3,2", LUMO_PRVL_ID_DRCAL);
    EXPECT_FIELD(r->cal_state, 3);
    EXPECT_FIELD(r->nav_type, 2);
  }
  {  // fourth field
    auto r = prvl(LUMO_Parser_PRVLDRPVA, "PRVLDRPVA,1,1000,123456.00,4,31.1,121.2,10.5,8.1,0.1,0.2,0.3,0.4,1.0,2.0,3.0",
                  LUMO_PRVL_ID_DRPVA);
    EXPECT_FIELD(r->timestamp, 1000u);
    EXPECT_FIELD(r->sol_type, 4);
    EXPECT_FIELD(r->heading, 3.0);
  }
  {  // state (3rd), progress (6th / 7th), ECEF result (8th to 10th)
    auto r = prvl(LUMO_Parser_PRVLSVINSTATUS,
                  "PRVLSVINSTATUS,1,123456,2,0,0,150,600,-2850000.125,4650000.25,3290000.5,0.5",
                  LUMO_PRVL_ID_SVINSTATUS);
    EXPECT_FIELD(r->tow, 123456u);
    EXPECT_FIELD(r->state, 2);
    EXPECT_FIELD(r->obs, 150.0);
    EXPECT_FIELD(r->cfg_dur, 600.0);
    EXPECT_FIELD(r->mean_x, -2850000.125);
    EXPECT_FIELD(r->mean_z, 3290000.5);
    EXPECT_FIELD(r->mean_acc, 0.5);
  }
  {
    auto r = prvl(LUMO_Parser_PRVLVEL, "PRVLVEL,1,123456.00,0.1,0.2,0.3,0.22,0.37,45.0,0.05,0.06,1.5",
                  LUMO_PRVL_ID_VEL);
    EXPECT_FIELD(r->vel_n, 0.1);
    EXPECT_FIELD(r->heading_acc, 1.5);
  }
  {
    auto r = prvl(LUMO_Parser_PRVLTXT, "PRVLTXT,1,1,1,2,Hello world", LUMO_PRVL_ID_TXT);
    EXPECT_FIELD(r->text_id, 2);
    EXPECT_STREQ(r->text, "Hello world");
  }
  {
    auto r = prvl(LUMO_Parser_PRVLDOP, "PRVLDOP,1,123456,1.5,1.2,0.9,0.8,0.7,0.5,0.6", LUMO_PRVL_ID_DOP);
    EXPECT_FIELD(r->gdop, 1.5);
    EXPECT_FIELD(r->edop, 0.6);
  }
  {
    auto r = prvl(LUMO_Parser_PRVLPL, "PRVLPL,1,123456,10.0,0,0,1,2,3,4,5,6,0,0,7", LUMO_PRVL_ID_PL);
    EXPECT_FIELD(r->tmir, 10.0);
    EXPECT_FIELD(r->pl_pos_n, 1u);
    EXPECT_FIELD(r->pl_vel_d, 6u);
    EXPECT_FIELD(r->pl_time, 7u);
  }
  EXPECT_FIELD(prvl(LUMO_Parser_PRVLSPOOFINGSTATUS, "PRVLSPOOFINGSTATUS,1,3", 49)->status, 3);
  {  // the eighth field record is the heading in degrees
    auto r = prvl(LUMO_Parser_PRVLTAR, "PRVLTAR,1,123456.00,4,0,1.5,0.5,-0.5,271.25,0.1,0.1,0.2,12", LUMO_PRVL_ID_TAR);
    EXPECT_FIELD(r->quality, 4);
    EXPECT_FIELD(r->heading, 271.25);
    EXPECT_FIELD(r->used_sv, 12u);
  }
  {  // no version field: the solution type is the second field
    auto r = prvl(LUMO_Parser_PRVLINS, "PRVLINS,123456,2,31.1,121.2,10.0,0.1,0.2,0.3,0.4,0.5,0.6", LUMO_PRVL_ID_INS);
    EXPECT_FIELD(r->timestamp, 123456u);
    EXPECT_FIELD(r->sol_type, 2);
    EXPECT_FIELD(r->yaw, 0.6);
  }
}

TEST(PrvlParsers, OutputOfAnotherVersionIsStillParsed) {
  auto r = prvl(LUMO_Parser_PRVLPVT, "PRVLPVT,2,1", LUMO_PRVL_ID_PVT);
  EXPECT_FIELD(r->msg_ver, 2);
  EXPECT_FIELD(r->tow, 1u);
  EXPECT_ABSENT(r->pdop);
}

TEST(PrvlParsers, VersionReplies) {
  {  // the front end reads the third field
    auto r = prvl(LUMO_Parser_PRVLVER, "PRVLVER,1,MAIN,V1.2.3,20250311,154209", LUMO_PRVL_ID_VER);
    EXPECT_EQ(r->ok, 1);
    EXPECT_FIELD(r->ver_type, 1);
    EXPECT_STREQ(r->ver_name, "MAIN");
    EXPECT_STREQ(r->ver_str, "V1.2.3");
    EXPECT_STREQ(r->build_time, "154209");
  }
  {
    auto r = prvl(LUMO_Parser_PRVLVER, "PRVLQVER,2,APP,V9", LUMO_PRVL_ID_QVER);
    EXPECT_FIELD(r->ver_type, 2);
    EXPECT_STREQ(r->ver_str, "V9");
  }
  {
    auto r = prvl(LUMO_Parser_PRVLVER, "PRVLVER,ERROR,4,x,V1", LUMO_PRVL_ID_VER);
    EXPECT_EQ(r->ok, 0);
    EXPECT_FIELD(r->err_code, 4);
    EXPECT_STREQ(r->ver_str, "");
  }
  {
    auto r = prvl(LUMO_Parser_PRVLVERNO, "PRVLVERNO,V1.2.3,20250311,154209", LUMO_PRVL_ID_VERNO);
    EXPECT_EQ(r->ok, 1);
    EXPECT_EQ(r->main_version, 1);
    EXPECT_STREQ(r->ver_str, "V1.2.3");
    EXPECT_STREQ(r->build_date, "20250311");
    EXPECT_STREQ(r->build_time, "154209");
  }
  {
    auto r = prvl(LUMO_Parser_PRVLVERNO, "PRVLVERNO,SUB,S0.9.1", LUMO_PRVL_ID_VERNO);
    EXPECT_EQ(r->ok, 1);
    EXPECT_EQ(r->main_version, 0);
    EXPECT_STREQ(r->ver_str, "S0.9.1");
    EXPECT_STREQ(r->build_date, "");
  }
  {
    auto r = prvl(LUMO_Parser_PRVLVERNO, "PRVLVERNO,ERROR,5", LUMO_PRVL_ID_VERNO);
    EXPECT_EQ(r->ok, 0);
    EXPECT_FIELD(r->err_code, 5);
    EXPECT_STREQ(r->ver_str, "");
  }
  {  // "$PRVLVERNO*58": no fields at all
    auto r = prvl(LUMO_Parser_PRVLVERNO, "PRVLVERNO", LUMO_PRVL_ID_VERNO);
    EXPECT_EQ(r->ok, 1);
    EXPECT_EQ(r->main_version, 1);
    EXPECT_STREQ(r->ver_str, "");
  }
}

TEST(PrvlParsers, UniqueIdReplies) {
  auto r = prvl(LUMO_Parser_PRVLUNIQID, "PRVLUNIQID,OK,16,0123456789ABCDEF", LUMO_PRVL_ID_UNIQID);
  EXPECT_EQ(r->ok, 1);
  EXPECT_FIELD(r->length, 16);
  EXPECT_STREQ(r->id, "0123456789ABCDEF");
  auto error = prvl(LUMO_Parser_PRVLUNIQID, "PRVLUNIQID,ERROR,2", LUMO_PRVL_ID_UNIQID);
  EXPECT_EQ(error->ok, 0);
  EXPECT_FIELD(error->err_code, 2);
  EXPECT_ABSENT(error->length);
}

TEST(PrvlParsers, StandardFormsCarryTheStandardRecord) {
  {
    const std::string payload = "GPGSV,3,1,11,01,45,120,40,02,30,200,35,03,10,300,,1";
    auto r = prvl(LUMO_Parser_PRVLGSV, "PRVLGSV,1," + payload, LUMO_PRVL_ID_GSV);
    EXPECT_FIELD(r->msg_ver, 1);
    EXPECT_STREQ(r->address, "GPGSV");
    EXPECT_EQ(std::string(r->nmea.base.text), nmea_sentence(payload));  // as the front end rebuilds it
    EXPECT_EQ(r->nmea.base.talker, LUMO_NMEA_TALKER_GP);
    EXPECT_EQ(r->nmea.base.type, LUMO_NMEA_TYPE_GSV);
    EXPECT_FIELD(r->nmea.numSen, 3);
    EXPECT_FIELD(r->nmea.numSV, 11);
    EXPECT_EQ(r->nmea.svCount, 3);
    EXPECT_FIELD(r->nmea.sv[0].svid, 1);
    EXPECT_FIELD(r->nmea.sv[2].az, 300);
    EXPECT_ABSENT(r->nmea.sv[2].cno);
    EXPECT_FIELD(r->nmea.signalId, 1);
  }
  {
    auto r = prvl(LUMO_Parser_PRVLGSA, "PRVLGSA,1,GNGSA,A,3,01,02,03,,,,,,,,,,1.5,0.9,1.2,1", LUMO_PRVL_ID_GSA);
    EXPECT_EQ(r->nmea.base.talker, LUMO_NMEA_TALKER_GN);
    EXPECT_FIELD(r->nmea.navMode, 3);
    EXPECT_FIELD(r->nmea.svId[2], 3);
    EXPECT_ABSENT(r->nmea.svId[3]);
    EXPECT_FIELD(r->nmea.VDOP, 1.2);
    EXPECT_FIELD(r->nmea.systemId, 1);
  }
  {
    auto r = prvl(LUMO_Parser_PRVLRMC, "PRVLRMC,1,GNRMC,123519.00,A,4807.038,N,01131.000,E,0.5,84.4,230394,,,A,V",
                  LUMO_PRVL_ID_RMC);
    EXPECT_STREQ(r->address, "GNRMC");
    EXPECT_FIELD(r->nmea.status, 'A');
    EXPECT_FIELD(r->nmea.lat, 4807.038);
    EXPECT_STREQ(r->nmea.date.raw, "230394");
    EXPECT_FIELD(r->nmea.navStatus, 'V');
  }
  {
    auto r = prvl(LUMO_Parser_PRVLGGA, "PRVLGGA,1,GPGGA,123519.00,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,1.0,0012",
                  LUMO_PRVL_ID_GGA);
    EXPECT_FIELD(r->nmea.quality, 4);
    EXPECT_FIELD(r->nmea.alt, 545.4);
    EXPECT_FIELD(r->nmea.diffStation, 12);
  }
}

TEST(PrvlParsers, StandardFormWithoutPayloadLeavesAnEmptyStandardRecord) {
  auto r = prvl(LUMO_Parser_PRVLGSV, "PRVLGSV,1", LUMO_PRVL_ID_GSV);
  EXPECT_FIELD(r->msg_ver, 1);
  EXPECT_STREQ(r->address, "");
  EXPECT_STREQ(r->nmea.base.text, "$*00");
  EXPECT_EQ(r->nmea.base.type, LUMO_NMEA_TYPE_UNKNOWN);
  EXPECT_EQ(r->nmea.svCount, 0);
  EXPECT_ABSENT(r->nmea.numSen);
}

TEST(PrvlBadInput, LongTextsAreCutToTheirArrays) {
  const std::string long_text(300, 'x');
  auto txt = prvl(LUMO_Parser_PRVLTXT, "PRVLTXT,1,1,1,2," + long_text, LUMO_PRVL_ID_TXT);
  EXPECT_EQ(std::string(txt->text), long_text.substr(0, LUMO_TEXT_CAPACITY - 1));
  auto egmr = prvl(LUMO_Parser_PRVLEGMR, "PRVLEGMR,OK," + long_text, LUMO_PRVL_ID_EGMR);
  EXPECT_EQ(std::string(egmr->sn), long_text.substr(0, 32));
  auto talker = prvl(LUMO_Parser_PRVLCFGNMEATID, "PRVLCFGNMEATID,R,GNSS,1", LUMO_PRVL_ID_CFGNMEATID);
  EXPECT_STREQ(talker->main_talker_id, "GN");
  EXPECT_FIELD(talker->gsv_talker_id, 1);
  // Parsers take texts longer than a sentence: an embedded sentence that would not fit one is cut.
  const std::string huge = "$PRVLGSV,1,GPGSV,1,1,01," + std::string(2000, '7');
  auto gsv = std::make_unique<LUMO_PRVLGSV_O_T>();
  const LUMO_PRVL_Base_T base{LUMO_PRVL_ID_GSV, "$PRVLGSV", 8};
  ASSERT_EQ(LUMO_Parser_PRVLGSV(gsv.get(), &base, huge.data(), static_cast<uint16_t>(huge.size())), LUMO_OK);
  EXPECT_EQ(gsv->nmea.base.len, LUMO_NMEA_MAX_LENGTH);
  EXPECT_EQ(gsv->nmea.base.type, LUMO_NMEA_TYPE_GSV);
  EXPECT_FIELD(gsv->nmea.numSV, 1);
  auto raw = prvl(LUMO_Parser_PRVLCFGBLD, "PRVLCFGBLD,R,1" + std::string(299, '0'), LUMO_PRVL_ID_CFGBLD);
  EXPECT_EQ(raw->distance.raw_len, LUMO_FIELD_RAW_CAPACITY - 1);
  EXPECT_FIELD(raw->distance, 1e299);  // the value comes from the whole field
}

TEST(PrvlBadInput, EmptyMissingAndMalformedFieldsStayAbsent) {
  auto r = prvl(LUMO_Parser_PRVLCFGUART, "PRVLCFGUART,R,,abc,256,-1", LUMO_PRVL_ID_CFGUART);
  EXPECT_ABSENT(r->index);      // empty
  EXPECT_ABSENT(r->baud_rate);  // not a number
  EXPECT_STREQ(r->baud_rate.raw, "abc");
  EXPECT_ABSENT(r->data_bit);   // over the u8 range
  EXPECT_ABSENT(r->parity);     // negative for an unsigned field
  EXPECT_ABSENT(r->stop_bit);   // missing
  EXPECT_ABSENT(r->flow_ctrl);
  EXPECT_EQ(r->flow_ctrl.type, LUMO_TYPE_U8);
}

TEST(PrvlBadInput, NullPointersAndOverLongTextsAreReported) {
  DebugCapture capture;
  LUMO_PRVL_Base_T base{};
  LUMO_PRVLCFGUART_SG_T record{};
  EXPECT_EQ(LUMO_Parser_PRVLCFGUART(&record, &base, nullptr, 0), LUMO_ERROR_EPARM);
  EXPECT_EQ(capture.name(), "LUMO_Parser_PRVLCFGUART");
  EXPECT_EQ(capture.format(), "%s returning LUMO_ERROR_EPARM:   pointer NULL.\n");
  EXPECT_EQ(LUMO_Parser_PRVLCFGUART(nullptr, &base, "$PRVLCFGUART", 12), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_Parser_PRVLVERNO(nullptr, &base, "$PRVLVERNO", 10), LUMO_ERROR_EPARM);
  EXPECT_EQ(capture.name(), "LUMO_Parser_PRVLVERNO");
  EXPECT_EQ(LUMO_Get_PRVL_Base(nullptr, "$PRVLVERNO", 10), LUMO_ERROR_EPARM);
  EXPECT_EQ(capture.name(), "LUMO_Get_PRVL_Base");
  const std::string too_long(LUMO_SENTENCE_TEXT_CAPACITY, 'x');
  EXPECT_EQ(LUMO_Get_PRVL_Base(&base, too_long.data(), static_cast<uint16_t>(too_long.size())), LUMO_ERROR_E2LEN);
  EXPECT_EQ(capture.format(), "%s returning LUMO_ERROR_E2LEN: PRVL over length..\n");
}

}  // namespace
