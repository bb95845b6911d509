// The NMEA front end's proprietary sentences: the maker's PRVL sentences with the values they feed into
// prvl_s, and the dead-reckoning PSTM sentences with the values they feed into pstm_s.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "field_value.h"
#include "nmea_epoch.h"
#include "q_nmea.h"

namespace {

// The maker's satellite sentences carry "$PRVLGSV,<v>," before the standard sentence without its '$'.
constexpr int kEmbeddedSentenceStart = 11;
constexpr int kEpeVersionWithErrors = 2;  // only this version carries the 2-D and 3-D errors

QString localText(const char* text) { return QString::fromLocal8Bit(text); }

// One value per field, in order; a reply carries exactly as many value fields as the array holds.
template <std::size_t N>
void copyFields(std::array<valid_value_s<qint64>, N>& values, const LUMO_FIELD_U8_T* const (&fields)[N]) {
  for (std::size_t i = 0; i < N; ++i) copyField(values[i], *fields[i]);
}

}  // namespace

void Q_NMEA::dispatchPrvl() {
  prvl.cleared = false;
  LUMO_Get_PRVL_Base(&prvlBase, state.text, state.length);
  LUMO_PRVL_Base_T* record = &prvlBase;
  switch (prvlBase.id) {
#define DRAVO_PRVL_PARSE_CASE(NAME, SUFFIX)                                     \
  case LUMO_PRVL_ID_##NAME:                                                     \
    record = parseSentence(prvlRecords.NAME, LUMO_Parser_PRVL##NAME, prvlBase); \
    break;
    DRAVO_PRVL_PARSED_LIST(DRAVO_PRVL_PARSE_CASE)
#undef DRAVO_PRVL_PARSE_CASE
    case LUMO_PRVL_ID_QVER:
      record = parseSentence(prvlRecords.VER, LUMO_Parser_PRVLVER, prvlBase);
      break;
    default:
      break;
  }
  emit parserPRVLExtractChanged(record);
  applyPrvlEffect(prvlBase.id);
}

void Q_NMEA::applyPrvlEffect(int id) {
  const prvl_records_s& r = prvlRecords;
  switch (id) {
    case LUMO_PRVL_ID_CFGPROT:
      copyFields(prvl.protValues,
                 {&r.CFGPROT.port_type, &r.CFGPROT.port_id, &r.CFGPROT.input_prot, &r.CFGPROT.output_prot});
      break;
    case LUMO_PRVL_ID_CFGFIXRATE:
      copyField(prvl.fixRate, r.CFGFIXRATE.interval);
      break;
    case LUMO_PRVL_ID_CFGSBAS:
      copyField(prvl.sbasEnabled, r.CFGSBAS.mask);
      break;
    case LUMO_PRVL_ID_CFGCNST:
      copyFields(prvl.cnstValues, {&r.CFGCNST.gps, &r.CFGCNST.glonass, &r.CFGCNST.galileo, &r.CFGCNST.bds,
                                   &r.CFGCNST.qzss, &r.CFGCNST.navic});
      break;
    case LUMO_PRVL_ID_INS:
      copyField(prvl.insMode, r.INS.sol_type);
      break;
    case LUMO_PRVL_ID_EPE:
      if (!r.EPE.msg_ver.present || r.EPE.msg_ver.value != kEpeVersionWithErrors) return;
      copyField(prvl.epeValue5, r.EPE.epe_2d);
      copyField(prvl.epeValue6, r.EPE.epe_3d);
      break;
    case LUMO_PRVL_ID_DRCAL:
      copyField(prvl.drcalStatus, r.DRCAL.cal_state);
      copyField(prvl.drcalSolution, r.DRCAL.nav_type);
      break;
    case LUMO_PRVL_ID_DRPVA:
      copyField(prvl.drpvaSolution, r.DRPVA.sol_type);
      break;
    case LUMO_PRVL_ID_VER:
      prvl.versionText = r.VER.ok ? localText(r.VER.ver_str) : QString();
      break;
    case LUMO_PRVL_ID_VERNO:
      prvl.versionText = r.VERNO.ok && r.VERNO.main_version ? localText(r.VERNO.ver_str) : QString();
      break;
    case LUMO_PRVL_ID_EGMR:
      prvl.egmrText = r.EGMR.msg_type == LUMO_PRVL_MSG_OK ? localText(r.EGMR.sn) : QString();
      break;
    case LUMO_PRVL_ID_GSV:
    case LUMO_PRVL_ID_GSA:
      foldEmbeddedSatellites(id);
      return;
    default:
      return;
  }
  emit prvlChanged(prvl);
}

void Q_NMEA::foldEmbeddedSatellites(int id) {
  const char* text = state.text;
  const int length = state.length;
  if (length < kEmbeddedSentenceStart) return;
  const char* payload = text + kEmbeddedSentenceStart;
  const char* payloadEnd = std::find(payload, text + length, '*');
  if (payload == payloadEnd) return;

  // "$<payload>*hh" in a buffer of the extractor's size: the payload is shorter than the sentence it came in.
  char sentence[LUMO_NMEA_TEXT_CAPACITY];
  const auto payloadLength = static_cast<std::size_t>(payloadEnd - payload);
  unsigned char sum = 0;
  for (const char* c = payload; c != payloadEnd; ++c) sum ^= static_cast<unsigned char>(*c);
  sentence[0] = '$';
  std::memcpy(sentence + 1, payload, payloadLength);
  const int sentenceLength =
      1 + static_cast<int>(payloadLength) +
      std::snprintf(sentence + 1 + payloadLength, sizeof(sentence) - 1 - payloadLength, "*%02X", sum);

  LUMO_Get_NMEA_Base(&nmeaBase, sentence, static_cast<uint16_t>(sentenceLength));
  if (id == LUMO_PRVL_ID_GSV) {
    LUMO_NMEA_GSV_T gsv;
    LUMO_Parser_GSV(&gsv, &nmeaBase, nmeaBase.text, nmeaBase.len);
    fillSatellitesFromGSV(gsv, epoch, 1);
  } else {
    LUMO_NMEA_GSA_T gsa;
    LUMO_Parser_GSA(&gsa, &nmeaBase, nmeaBase.text, nmeaBase.len);
    fillSatellitesFromGSA(gsa, epoch, 1);
  }
}

void Q_NMEA::dispatchPstm() {
  pstm.cleared = false;
  LUMO_Get_PSTM_Base(&pstmBase, state.text, state.length);
  LUMO_PSTM_Base_T* record = &pstmBase;
  switch (pstmBase.id) {
#define DRAVO_PSTM_PARSE_CASE(NAME)                                             \
  case LUMO_PSTM_ID_##NAME:                                                     \
    record = parseSentence(pstmRecords.NAME, LUMO_Parser_PSTM##NAME, pstmBase); \
    break;
    LUMO_PSTM_SENTENCE_LIST(DRAVO_PSTM_PARSE_CASE)
#undef DRAVO_PSTM_PARSE_CASE
    default:
      break;
  }
  emit parserPSTMExtractChanged(record);
  if (pstmBase.id == LUMO_PSTM_ID_DRCAL) {
    pstm.drcal = pstmRecords.DRCAL;
  } else if (pstmBase.id == LUMO_PSTM_ID_DR2) {
    pstm.dr2Text = localText(pstmRecords.DR2.imu_cal);
    copyField(pstm.dr2Value, pstmRecords.DR2.sr);
  } else {
    return;
  }
  emit pstmChanged(pstm);
}
