// The PRVL pages' buttons: each reads its page, builds its sentence and sends it; and the pages' own adapters
// to a changed choice.
#include <QCheckBox>

#include "configuration_all.h"
#include "prvl_commands.h"
#include "ui_configurationAll.h"

namespace {

constexpr int kShortRateMaximum = 20;
constexpr int kVersionedRateMaximum = 100;

template <std::size_t N>
std::array<bool, N> checked(const std::array<QCheckBox*, N>& boxes) {
  std::array<bool, N> on{};
  for (std::size_t i = 0; i < N; ++i) on[i] = boxes[i]->isChecked();
  return on;
}

}  // namespace

void configurationAll::on_GC_PRVLCOLD_clicked() { sendPrvl(fixedCommand(kColdStart)); }

void configurationAll::on_GC_PRVLWARM_clicked() { sendPrvl(fixedCommand(kWarmStart)); }

void configurationAll::on_GC_PRVLHOT_clicked() { sendPrvl(fixedCommand(kHotStart)); }

void configurationAll::on_GC_PRVLSRR_clicked() { sendPrvl(fixedCommand(kSystemReset)); }

void configurationAll::on_GC_PRVLSAVEPAR_clicked() { sendPrvl(fixedCommand(kSaveParameters)); }

void configurationAll::on_GC_PRVLRESTOREPAR_clicked() { sendPrvl(fixedCommand(kRestoreParameters)); }

void configurationAll::on_Setting_PRVLGNSSSTART_clicked() { sendPrvl(fixedCommand(kEngineStart)); }

void configurationAll::on_Setting_PRVLGNSSSTOP_clicked() { sendPrvl(fixedCommand(kEngineStop)); }

void configurationAll::on_set_PRVLDEBUGON_clicked() { sendPrvl(fixedCommand(kDebugOn)); }

void configurationAll::on_set_PRVLDEBUGOFF_clicked() { sendPrvl(fixedCommand(kDebugOff)); }

void configurationAll::on_set_PRVLRESETODO_clicked() { sendPrvl(fixedCommand(kOdometerReset)); }

void configurationAll::on_Query_PRVLUNIQID_clicked() { sendPrvl(fixedCommand(kUniqueIdQuery)); }

void configurationAll::on_Query_PRVLCFGCNST_clicked() { sendPrvl(fixedCommand(kConstellationQuery)); }

void configurationAll::on_Query_PRVLCFGFIXRATE_clicked() { sendPrvl(fixedCommand(kFixRateQuery)); }

void configurationAll::on_Query_PRVXCFGFIXRATE_clicked() { sendPrvl(fixedCommand(kFixRateQuery)); }

void configurationAll::on_Query_PRVLCFGNMEADP_clicked() { sendPrvl(fixedCommand(kDecimalPlacesQuery)); }

void configurationAll::on_Query_PRVLCFGUART_clicked() { sendPrvl(fixedCommand(kUartQuery)); }

void configurationAll::on_Query_PRVLCFGSBAS_clicked() { sendPrvl(fixedCommand(kSbasQuery)); }

void configurationAll::on_Query_PRVLCFGPPS_clicked() { sendPrvl(fixedCommand(kPpsQuery)); }

void configurationAll::on_Query_PRVLCFGRTCM_clicked() { sendPrvl(fixedCommand(kRtcmQuery)); }

void configurationAll::on_Query_PRVLCFGNMEATID_clicked() { sendPrvl(fixedCommand(kTalkerIdQuery)); }

void configurationAll::on_Query_PRVLCFGODO_clicked() { sendPrvl(fixedCommand(kOdometerQuery)); }

void configurationAll::on_Query_PRVLCFGANTENNA_clicked() { sendPrvl(fixedCommand(kAntennaQuery)); }

void configurationAll::on_poll_PRVLVERNO_clicked() {
  sendPrvl(versionQuery(ui->comboBox_PRVLVERNOVerType->currentIndex()));
}

void configurationAll::on_Query_PRVLCFGGEOFENCE_clicked() {
  sendPrvl(geofenceQuery(ui->spinBoxPRVLCFGGEOFENCEIndex->value()));
}

void configurationAll::on_Query_PRVLCFGPROT_clicked() {
  sendPrvl(protocolQuery(ui->comboBoxPRVLCFGPROTPortType->currentIndex(),
                         ui->comboBoxPRVLCFGPROTPortID->currentIndex()));
}

void configurationAll::on_Set_PRVLCFGPROT_clicked() {
  sendPrvl(protocolSetting({ui->comboBoxPRVLCFGPROTPortType->currentIndex(),
                            ui->comboBoxPRVLCFGPROTPortID->currentIndex(),
                            ui->comboBoxPRVLCFGPROTInputProt->currentIndex(),
                            ui->comboBoxPRVLCFGPROTOutputProt->currentIndex()}));
}

namespace {

MessageRateValues messageRateValues(const Ui::configurationAll& form) {
  return {form.comboBoxPRVLCFGMSGRATEPortType->currentIndex(), form.comboBoxPRVLCFGMSGRATEPortID->currentIndex(),
          form.comboBoxPRVLCFGMSGRATEMsgName->currentIndex(),  form.comboBoxPRVLCFGMSGRATEMsgName->currentText(),
          form.spinBoxPRVLCFGMSGRATERate->value(),             form.lineEditPRVLCFGMSGRATEMsgVer->text()};
}

}  // namespace

void configurationAll::on_Query_PRVLCFGMSGRATE_clicked() { sendPrvl(messageRateQuery(messageRateValues(*ui))); }

void configurationAll::on_Set_PRVLCFGMSGRATE_clicked() { sendPrvl(messageRateSetting(messageRateValues(*ui))); }

void configurationAll::on_Set_PRVLCFGCNST_clicked() {
  sendPrvl(constellationSetting(checked<kConstellations>(
      {ui->checkBox_PRVLCFGCNSTGPS, ui->checkBox_PRVLCFGCNSTGLONASS, ui->checkBox_PRVLCFGCNSTGalileo,
       ui->checkBox_PRVLCFGCNSTBDS, ui->checkBox_PRVLCFGCNSTQZSS, ui->checkBox_PRVLCFGCNSTNavIC})));
}

void configurationAll::on_Set_PRVLCFGFIXRATE_clicked() {
  sendPrvl(fixRateSetting(ui->comboBoxPRVLCFGFIXRATEInterval->currentIndex()));
}

void configurationAll::on_Set_PRVXCFGFIXRATE_clicked() {
  sendPrvl(fixRateSetting(ui->comboBoxPRVXCFGFIXRATEInterval->currentIndex()));
}

void configurationAll::on_Set_PRVLCFGNMEADP_clicked() {
  sendPrvl(decimalPlacesSetting({ui->spinBoxUTC_DP->value(), ui->spinBoxPOS_DP->value(), ui->spinBoxALT_DP->value(),
                                 ui->spinBoxDOP_DP->value(), ui->spinBoxSPD_DP->value(), ui->spinBoxCOG_DP->value()}));
}

void configurationAll::on_Set_PRVLCFGUART_clicked() {
  sendPrvl(uartSetting({ui->comboBoxPRVLCFGUARTIndex->currentIndex(), ui->comboBoxPRVLCFGUARTBaudRate->currentText(),
                        ui->comboBoxPRVLCFGUARTDataBit->currentIndex(), ui->comboBoxPRVLCFGUARTParity->currentIndex(),
                        ui->comboBoxPRVLCFGUARTStopBit->currentIndex(),
                        ui->comboBoxPRVLCFGUARTFlowCtrl->currentIndex()}));
}

void configurationAll::on_Set_PRVLCFGSBAS_clicked() {
  sendPrvl(sbasSetting(checked<kSbasSystems>(
      {ui->checkBox_PRVLCFGSBASWAAS, ui->checkBox_PRVLCFGSBASSDCM, ui->checkBox_PRVLCFGSBASEGNOS,
       ui->checkBox_PRVLCFGSBASBDSBAS, ui->checkBox_PRVLCFGSBASMSAS, ui->checkBox_PRVLCFGSBASGAGAN})));
}

void configurationAll::on_Set_PRVLCFGPPS_clicked() {
  sendPrvl(ppsSetting({ui->comboBoxPRVLCFGPPSIndex->currentIndex(), ui->comboBoxPRVLCFGPPSEnable->currentIndex(),
                       ui->spinBoxPRVLCFGPPSDuration->value(), ui->comboBoxPRVLCFGPPSMode->currentIndex(),
                       ui->comboBoxPRVLCFGPPSPolarity->currentIndex(), ui->comboBoxPRVLCFGPPSInterval->currentIndex(),
                       windowTitle()}));
}

void configurationAll::on_Set_PRVLCFGRTCM_clicked() {
  sendPrvl(rtcmSetting({ui->spinBoxPRVLCFGRTCMMSM_Type->value(),
                        ui->comboBoxPRVLCFGRTCMMSM_Mode->currentIndex(),
                        ui->spinBoxPRVLCFGRTCMMSM_ElevThd->value(),
                        checked<kRtcmMeasurementBits>({ui->checkBoxPRVLCFGRTCMMEAS_FlagPR,
                                                       ui->checkBoxPRVLCFGRTCMMEAS_FlagDoppler,
                                                       ui->checkBoxPRVLCFGRTCMMEAS_FlagCP}),
                        checked<kRtcmMeasurementBits>({ui->checkBoxPRVLCFGRTCMMEAS_ConfigTSD,
                                                       ui->checkBoxPRVLCFGRTCMMEAS_ConfigSmoothPR,
                                                       ui->checkBoxPRVLCFGRTCMMEAS_ConfigClock}),
                        ui->comboBoxPRVLCFGRTCMEPH_Mode->currentIndex(),
                        ui->spinBoxPRVLCFGRTCMEPH_Interval->value()}));
}

void configurationAll::on_Set_PRVLCFGNMEATID_clicked() {
  sendPrvl(talkerIdSetting(ui->lineEditPRVLCFGNMEATIDMain_TalkerID->text(),
                           ui->comboBoxPRVLCFGNMEATIDGSV_TalkerID->currentIndex()));
}

void configurationAll::on_Set_PRVLCFGODO_clicked() {
  sendPrvl(odometerSetting(ui->comboBoxPRVLCFGODOState->currentIndex(), ui->lineEditPRVLCFGODOInitDist->text()));
}

void configurationAll::on_set_PRVLCFGGEOFENCE_clicked() {
  sendPrvl(geofenceSetting(
      {ui->spinBoxPRVLCFGGEOFENCEIndex->value(),
       ui->comboBox_PRVLCFGGEOFENCEStatus->currentIndex(),
       ui->comboBox_PRVLCFGGEOFENCEShape->currentIndex(),
       {ui->lineEditPRVLCFGGEOFENCELat0->text(), ui->lineEditPRVLCFGGEOFENCELon0->text(),
        ui->lineEditPRVLCFGGEOFENCELat1->text(), ui->lineEditPRVLCFGGEOFENCELon1->text(),
        ui->lineEditPRVLCFGGEOFENCELat2->text(), ui->lineEditPRVLCFGGEOFENCELon2->text(),
        ui->lineEditPRVLCFGGEOFENCELat3->text(), ui->lineEditPRVLCFGGEOFENCELon3->text()}}));
}

void configurationAll::on_Set_PRVLCFGANTENNA_clicked() {
  sendPrvl(antennaSetting(ui->comboBoxPRVLCFGANTENNAPower->currentIndex(),
                          ui->comboBoxPRVLCFGANTENNAMode->currentIndex()));
}

void configurationAll::on_comboBoxPRVLCFGMSGRATEMsgName_currentIndexChanged(int index) {
  // The version edit also opens for the RTCM messages, whose commands never carry it.
  const bool versioned = index >= kFirstVersionedMessage;
  ui->labelPRVLCFGMSGRATEMsgVer->setEnabled(versioned);
  ui->lineEditPRVLCFGMSGRATEMsgVer->setEnabled(versioned);
  ui->spinBoxPRVLCFGMSGRATERate->setMaximum(versioned ? kVersionedRateMaximum : kShortRateMaximum);
}

void configurationAll::on_lineEditPRVLCFGODOInitDist_textChanged(const QString&) {
  // The edit's validator, which admits only unsigned decimal numbers, is installed once with the window.
}

void configurationAll::on_comboBox_PRVLCFGGEOFENCEShape_currentIndexChanged(int) {
  showGeofencePolygon(ui->comboBox_PRVLCFGGEOFENCEShape->currentIndex() >= kFirstPolygonShape);
}

void configurationAll::showGeofencePolygon(bool polygon) {
  for (QWidget* widget : std::initializer_list<QWidget*>{
           ui->label_PRVLCFGGEOFENCELon1, ui->label_PRVLCFGGEOFENCELon2, ui->label_PRVLCFGGEOFENCELon3,
           ui->label_PRVLCFGGEOFENCELat2, ui->label_PRVLCFGGEOFENCELat3, ui->lineEditPRVLCFGGEOFENCELon1,
           ui->lineEditPRVLCFGGEOFENCELon2, ui->lineEditPRVLCFGGEOFENCELon3, ui->lineEditPRVLCFGGEOFENCELat2,
           ui->lineEditPRVLCFGGEOFENCELat3}) {
    widget->setVisible(polygon);
  }
}
