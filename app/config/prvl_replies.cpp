// The module's PRVL replies written into their pages. A slot applies every field as the record holds it,
// whatever the reply's status: a field the reply does not carry is 0. Texts are read within their arrays.
// Setting a list's entry or an edit's text runs the page's own adapters as a user's change would.
#include <cstring>

#include "configuration_all.h"
#include "prvl_commands.h"
#include "reply_values.h"
#include "ui_configurationAll.h"

namespace {

constexpr int kMainVersionEntry = 0;
constexpr int kSubVersionEntry = 1;
constexpr int kOnlyPortTypeEntry = 0;
constexpr int kOnlyInputProtocolEntry = 0;
constexpr int kDistanceDecimals = 1;
constexpr int kCoordinateDigits = 6;  // significant digits, shortest form
constexpr std::array<int, 2> kPortIds{1, 2};
constexpr std::array<int, 2> kUartDataBits{7, 8};

template <std::size_t N>
QString utf8(const char (&text)[N]) {
  return QString::fromUtf8(text, static_cast<int>(strnlen(text, N)));
}

bool bit(unsigned value, int index) { return (value >> index) & 1U; }

QString coordinate(const LUMO_FIELD_DOUBLE_T& field) { return QString::number(field.value, 'g', kCoordinateDigits); }

}  // namespace

void configurationAll::updatePRVLCFGCNST(LUMO_PRVLCFGCNST_SG_T* reply) {
  ui->checkBox_PRVLCFGCNSTGPS->setChecked(reply->gps.value != 0);
  ui->checkBox_PRVLCFGCNSTGLONASS->setChecked(reply->glonass.value != 0);
  ui->checkBox_PRVLCFGCNSTGalileo->setChecked(reply->galileo.value != 0);
  ui->checkBox_PRVLCFGCNSTBDS->setChecked(reply->bds.value != 0);
  ui->checkBox_PRVLCFGCNSTQZSS->setChecked(reply->qzss.value != 0);
  ui->checkBox_PRVLCFGCNSTNavIC->setChecked(reply->navic.value != 0);
}

void configurationAll::updatePRVLCFGFIXRATE(LUMO_PRVLCFGFIXRATE_SG_T* reply) {
  // Only the first fix-rate page shows replies.
  selectValue(ui->comboBoxPRVLCFGFIXRATEInterval, kFixIntervalsMs, static_cast<int>(reply->interval.value));
}

void configurationAll::updatePRVLCFGNMEADP(LUMO_PRVLCFGNMEADP_SG_T* reply) {
  ui->spinBoxUTC_DP->setValue(reply->utc_dp.value);
  ui->spinBoxPOS_DP->setValue(reply->pos_dp.value);
  ui->spinBoxALT_DP->setValue(reply->alt_dp.value);
  ui->spinBoxDOP_DP->setValue(reply->dop_dp.value);
  ui->spinBoxSPD_DP->setValue(reply->spd_dp.value);
  ui->spinBoxCOG_DP->setValue(reply->cog_dp.value);
}

void configurationAll::updatePRVLCFGMSGRATE(LUMO_PRVLCFGMSGRATE_SG_T* reply) {
  ui->comboBoxPRVLCFGMSGRATEPortType->setCurrentIndex(kOnlyPortTypeEntry);
  selectValue(ui->comboBoxPRVLCFGMSGRATEPortID, kPortIds, static_cast<int>(reply->port_id.value));
  const int name = ui->comboBoxPRVLCFGMSGRATEMsgName->findText(latin1(reply->msg_name), Qt::MatchExactly);
  if (name >= 0) ui->comboBoxPRVLCFGMSGRATEMsgName->setCurrentIndex(name);
  ui->spinBoxPRVLCFGMSGRATERate->setValue(reply->rate.value);
}

void configurationAll::updatePRVLCFGUART(LUMO_PRVLCFGUART_SG_T* reply) {
  ui->comboBoxPRVLCFGUARTIndex->setCurrentIndex(reply->index.value);
  selectValue(ui->comboBoxPRVLCFGUARTBaudRate, kUartBaudRates, static_cast<int>(reply->baud_rate.value));
  selectValue(ui->comboBoxPRVLCFGUARTDataBit, kUartDataBits, static_cast<int>(reply->data_bit.value));
  ui->comboBoxPRVLCFGUARTParity->setCurrentIndex(reply->parity.value);
  selectValue(ui->comboBoxPRVLCFGUARTStopBit, kUartStopBits, reply->stop_bit.value);
  ui->comboBoxPRVLCFGUARTFlowCtrl->setCurrentIndex(reply->flow_ctrl.value);
}

void configurationAll::updatePRVLCFGPROT(LUMO_PRVLCFGPROT_SG_T* reply) {
  ui->comboBoxPRVLCFGPROTPortType->setCurrentIndex(kOnlyPortTypeEntry);
  selectValue(ui->comboBoxPRVLCFGPROTPortID, kPortIds, static_cast<int>(reply->port_id.value));
  ui->comboBoxPRVLCFGPROTInputProt->setCurrentIndex(kOnlyInputProtocolEntry);
  selectValue(ui->comboBoxPRVLCFGPROTOutputProt, kOutputProtocols, static_cast<int>(reply->output_prot.value));
}

void configurationAll::updatePRVLCFGSBAS(LUMO_PRVLCFGSBAS_SG_T* reply) {
  const unsigned mask = reply->mask.value;
  const std::array<QCheckBox*, kSbasSystems> systems{
      ui->checkBox_PRVLCFGSBASWAAS,   ui->checkBox_PRVLCFGSBASSDCM, ui->checkBox_PRVLCFGSBASEGNOS,
      ui->checkBox_PRVLCFGSBASBDSBAS, ui->checkBox_PRVLCFGSBASMSAS, ui->checkBox_PRVLCFGSBASGAGAN};
  for (int i = 0; i < kSbasSystems; ++i) systems[std::size_t(i)]->setChecked(bit(mask, i));
}

void configurationAll::updatePRVLCFGPPS(LUMO_PRVLCFGPPS_SG_T* reply) {
  // The lists count from 0 where the PPS index and the mode count from 1.
  ui->comboBoxPRVLCFGPPSIndex->setCurrentIndex(reply->index.value - 1);
  ui->comboBoxPRVLCFGPPSEnable->setCurrentIndex(reply->enable.value);
  ui->spinBoxPRVLCFGPPSDuration->setValue(reply->duration.value);
  ui->comboBoxPRVLCFGPPSMode->setCurrentIndex(reply->mode.value - 1);
  ui->comboBoxPRVLCFGPPSPolarity->setCurrentIndex(reply->polarity.value);
  ui->comboBoxPRVLCFGPPSInterval->setCurrentIndex(reply->interval.value);
}

void configurationAll::updatePRVLCFGRTCM(LUMO_PRVLCFGRTCM_SG_T* reply) {
  ui->spinBoxPRVLCFGRTCMMSM_Type->setValue(reply->msm_type.value);
  ui->comboBoxPRVLCFGRTCMMSM_Mode->setCurrentIndex(reply->msm_mode.value);
  ui->spinBoxPRVLCFGRTCMMSM_ElevThd->setValue(reply->msm_elev_thd.value);
  const unsigned flags = reply->meas_flag.value;
  ui->checkBoxPRVLCFGRTCMMEAS_FlagPR->setChecked(bit(flags, 0));
  ui->checkBoxPRVLCFGRTCMMEAS_FlagDoppler->setChecked(bit(flags, 1));
  ui->checkBoxPRVLCFGRTCMMEAS_FlagCP->setChecked(bit(flags, 2));
  const unsigned config = reply->meas_config.value;
  ui->checkBoxPRVLCFGRTCMMEAS_ConfigTSD->setChecked(bit(config, 0));
  ui->checkBoxPRVLCFGRTCMMEAS_ConfigSmoothPR->setChecked(bit(config, 1));
  ui->checkBoxPRVLCFGRTCMMEAS_ConfigClock->setChecked(bit(config, 2));
  ui->comboBoxPRVLCFGRTCMEPH_Mode->setCurrentIndex(reply->eph_mode.value);
  ui->spinBoxPRVLCFGRTCMEPH_Interval->setValue(static_cast<int>(reply->eph_interval.value));
}

void configurationAll::updatePRVLCFGNMEATID(LUMO_PRVLCFGNMEATID_SG_T* reply) {
  ui->lineEditPRVLCFGNMEATIDMain_TalkerID->setText(latin1(reply->main_talker_id));
  ui->comboBoxPRVLCFGNMEATIDGSV_TalkerID->setCurrentIndex(reply->gsv_talker_id.value);
}

void configurationAll::updatePRVLCFGODO(LUMO_PRVLCFGODO_SG_T* reply) {
  ui->comboBoxPRVLCFGODOState->setCurrentIndex(reply->state.value);
  ui->lineEditPRVLCFGODOInitDist->setText(QString::number(reply->init_dist.value, 'f', kDistanceDecimals));
}

void configurationAll::updatePRVLCFGGEOFENCE(LUMO_PRVLCFGGEOFENCE_SG_T* reply) {
  ui->spinBoxPRVLCFGGEOFENCEIndex->setValue(reply->index.value);
  ui->comboBox_PRVLCFGGEOFENCEStatus->setCurrentIndex(reply->status.value);
  ui->comboBox_PRVLCFGGEOFENCEShape->setCurrentIndex(reply->shape.value);
  ui->lineEditPRVLCFGGEOFENCELat0->setText(coordinate(reply->lat0));
  ui->lineEditPRVLCFGGEOFENCELon0->setText(coordinate(reply->lon0));
  ui->lineEditPRVLCFGGEOFENCELat1->setText(coordinate(reply->lat1_radius));
  const bool polygon = reply->shape.value >= kFirstPolygonShape;
  // A circle leaves the other points' texts as they were.
  if (polygon) {
    ui->lineEditPRVLCFGGEOFENCELon1->setText(coordinate(reply->lon1));
    ui->lineEditPRVLCFGGEOFENCELat2->setText(coordinate(reply->lat2));
    ui->lineEditPRVLCFGGEOFENCELon2->setText(coordinate(reply->lon2));
    ui->lineEditPRVLCFGGEOFENCELat3->setText(coordinate(reply->lat3));
    ui->lineEditPRVLCFGGEOFENCELon3->setText(coordinate(reply->lon3));
  }
  showGeofencePolygon(polygon);
}

void configurationAll::updatePRVLUNIQID(LUMO_PRVLUNIQID_Q_T* reply) {
  ui->lineEdit_PRVLUNIQIDLenth->setText(QString::number(reply->length.value));
  ui->lineEdit_PRVLUNIQIDID->setText(latin1(reply->id));
}

void configurationAll::updatePRVLVERNO(LUMO_PRVLVERNO_Q_T* reply) {
  ui->comboBox_PRVLVERNOVerType->setCurrentIndex(reply->main_version ? kMainVersionEntry : kSubVersionEntry);
  if (!reply->ok) return;  // an error reply leaves the version as it was
  if (reply->main_version) {
    ui->lineEdit_MainVersion->setText(latin1(reply->ver_str) + QLatin1Char(' ') + latin1(reply->build_date) +
                                      QLatin1Char(' ') + latin1(reply->build_time));
  } else {
    ui->lineEdit_MainVersion->setText(utf8(reply->ver_str));
  }
}
