#include "manual_position_dialog.h"

#include "ui_manual_position_dialog.h"

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

}  // namespace

Manual_Position_Dialog::Manual_Position_Dialog(QWidget* parent)
    : QDialog(parent, Qt::WindowFlags()), ui(new Ui::Manual_Position_Dialog) {
  ui->setupUi(this);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  setWindowTitle(tr("Set Manual Position"));
}

Manual_Position_Dialog::~Manual_Position_Dialog() { delete ui; }

void Manual_Position_Dialog::accept() {
  currentMode = ui->tabWidget->currentIndex();
  if (currentMode == PositionMode) buildPositionGga();
  // The typed sentence goes out as typed: its checksum is the user's.
  if (currentMode == SentenceMode) sentence = ui->lineEdit_GGA->text().toLocal8Bit() + kLineEnd;
  QDialog::accept();
}

QByteArray Manual_Position_Dialog::currentGga() {
  if (ui->tabWidget->currentIndex() == PositionMode) buildPositionGga();
  return sentence;
}

void Manual_Position_Dialog::buildPositionGga() {
  // Text that is not a number counts as 0.
  sentence = ntrip::positionGga(now(), ui->mamual_position_latitude_lineEdit->text().toDouble(),
                                ui->mamual_position_longitude_lineEdit->text().toDouble(),
                                ui->mamual_position_altitude_lineEdit->text().toDouble(),
                                ui->mamual_position_geoid_sep_lineEdit->text().toDouble());
}
