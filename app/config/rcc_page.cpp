// The RCC page: its read and write buttons, and the module's RCC reply written back into it in the form the
// write takes, so that a reply can be sent back unchanged.
#include "configuration_all.h"
#include "rcc_commands.h"
#include "ui_configurationAll.h"

namespace {

constexpr int kRccWordDigits = 8;
constexpr int kRccWordBase = 16;

RccValues rccPageValues(const Ui::configurationAll& form, const QMap<int, int>& bitMasks) {
  return {form.lineEditResponseID->text(),
          form.comboBoxConfigBlock->currentIndex(),
          form.spinBoxConfigPageNumber->value(),
          form.comboBoxContinueonNextMessage->currentIndex(),
          form.comboBoxCDBWriteFlag->currentIndex(),
          bitMasks.value(form.spinBoxConfigPageMask->value()),
          form.lineEditConfigWord->text()};
}

}  // namespace

void configurationAll::on_Setting_RCC_clicked() { sendBinary(rccWrite(rccPageValues(*ui, bitMaskTable))); }

void configurationAll::on_Query_RCC_clicked() {
  const BinaryCommand query = rccRead(rccPageValues(*ui, bitMaskTable));
  // A refused query asks nothing: no reply is awaited.
  if (query.refusal.isEmpty()) rccQueryPending = true;
  sendBinary(query);
}

void configurationAll::updateRTCMRCC(LUMO_RTCM3_MSG_999_RCC_T* reply) {
  if (!rccQueryPending) return;
  rccQueryPending = false;
  ui->lineEditResponseID->setText(QString::number(reply->resp_id.value));
  ui->comboBoxConfigBlock->setCurrentIndex(reply->cfg_blck.value);
  ui->spinBoxConfigPageNumber->setValue(reply->cfg_page_num.value);
  ui->comboBoxContinueonNextMessage->setCurrentIndex(reply->has_next.value);
  ui->comboBoxCDBWriteFlag->setCurrentIndex(reply->w_flag.value);
  // The page sends one page bit and its word: the lowest bit the reply names, and the first word it carries.
  for (auto bit = bitMaskTable.cbegin(); bit != bitMaskTable.cend(); ++bit) {
    if ((reply->cfg_page_msk.value & bit.value()) != 0) {
      ui->spinBoxConfigPageMask->setValue(bit.key());
      break;
    }
  }
  ui->lineEditConfigWord->setText(
      reply->word_num == 0
          ? QString()
          : QLatin1String("0x") +
                QString::number(reply->cfg_word[0].value, kRccWordBase).toUpper().rightJustified(kRccWordDigits, '0'));
}
