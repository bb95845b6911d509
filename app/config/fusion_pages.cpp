// The FusionEngine pages: their seven buttons, and the message-rate page's alternative rows, which follow the
// chosen protocol and message.
#include "configuration_all.h"
#include "fusion_commands.h"
#include "ui_configurationAll.h"

namespace {

FusionRateValues fusionRateValues(const Ui::configurationAll& form) {
  return {form.comboBoxIndex->currentIndex(),       form.comboBoxProtocolTypeMSG->currentIndex(),
          form.comboBoxFlagsMSG->currentIndex(),    form.comboBoxMessageID01->currentIndex(),
          form.comboBoxMessageID02->currentIndex(), form.comboBoxMessageID02->isHidden(),
          form.comboBoxMessageRate->currentIndex(), form.comboBoxMessageRate01->currentIndex()};
}

}  // namespace

void configurationAll::on_Setting_ResetRequest_clicked() {
  sendBinary(fusionResetRequest(ui->comboBoxTypesOfRestarts->currentIndex()));
}

void configurationAll::on_Setting_ShutdownFlag_clicked() {
  sendBinary(fusionShutdownRequest(ui->comboBoxShutdownFlag->currentIndex()));
}

void configurationAll::on_Query_SetGetConfiguration_clicked() {
  sendBinary(fusionGetConfiguration(ui->comboBoxParameterType->currentIndex(),
                                    ui->comboBoxConfigurationFlags->currentIndex()));
}

void configurationAll::on_Setting_SetGetConfiguration_clicked() {
  sendBinary(fusionSetConfiguration(ui->comboBoxParameterType->currentIndex(),
                                    ui->comboBoxConfigurationFlags->currentIndex(),
                                    ui->comboBoxParameterValue->currentIndex()));
}

void configurationAll::on_Setting_SaveConfiguration_clicked() {
  sendBinary(fusionSaveConfiguration(ui->comboBoxSaveAction->currentIndex()));
}

void configurationAll::on_Query_SetGetMessageRate_clicked() { sendBinary(fusionGetMessageRate(fusionRateValues(*ui))); }

void configurationAll::on_Setting_SetGetMessageRate_clicked() {
  sendBinary(fusionSetMessageRate(fusionRateValues(*ui)));
}

void configurationAll::on_comboBoxProtocolTypeMSG_currentIndexChanged(int index) {
  showNmeaMessageIds(index == kFusionNmeaProtocolEntry);
  showFullRateList(false);
}

void configurationAll::on_comboBoxMessageID02_currentIndexChanged(int index) {
  showFullRateList(index >= kFusionFirstTimedNmeaMessage && index <= kFusionLastTimedNmeaMessage);
}

void configurationAll::showNmeaMessageIds(bool nmea) {
  ui->label_MessageID1->setHidden(nmea);
  ui->comboBoxMessageID01->setHidden(nmea);
  ui->label_MessageID2->setVisible(nmea);
  ui->comboBoxMessageID02->setVisible(nmea);
}

void configurationAll::showFullRateList(bool full) {
  ui->label_MessageRate00->setVisible(full);
  ui->comboBoxMessageRate->setVisible(full);
  ui->label_MessageRate01->setHidden(full);
  ui->comboBoxMessageRate01->setHidden(full);
}
