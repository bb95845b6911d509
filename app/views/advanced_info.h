// The module information view: the connected module's firmware version and sub version as two selectable
// texts, written by the shell. The texts come from the module and are shown as plain characters.
#pragma once

#include <QDialog>
#include <QPair>
#include <QString>

namespace Ui {
class AdvancedInfo;
}

class AdvancedInfo : public QDialog {
  Q_OBJECT

 public:
  explicit AdvancedInfo(QWidget* parent = nullptr);
  ~AdvancedInfo() override;

  // Firmware version text, sub version text.
  void setVersionInfo(QPair<QString, QString> versions);

 private:
  Ui::AdvancedInfo* ui;
};
