// "Preferences": the online map's key, the protocols the parser centre decodes and how the stream logs are
// split into files. The dialog only reads and writes the settings file; each reader takes a value at its next
// read.
#pragma once

#include <QDialog>

#include "map_user_page.h"

class QAbstractButton;
class QSettings;

namespace Ui {
class Preferences_Dialog;
}

class Preferences_Dialog : public QDialog {
  Q_OBJECT

 public:
  explicit Preferences_Dialog(QWidget* parent = nullptr);
  ~Preferences_Dialog() override;

  // The longest map key the editor takes: the longest the map accepts.
  static constexpr int kMaxMapKeyLength = map_user_page::kMaxKeyLength;
  // Loads every page from the settings, whatever the row.
  static constexpr int kLoadAllRow = 999;

 signals:
  void applyMapSettings();
  void applySettings();

 private slots:
  void on_buttonBox_clicked(QAbstractButton* button);
  void on_checkBox_Other_stateChanged(int state);
  void on_groupBox_Size_clicked(bool checked);
  void on_groupBox_Daily_clicked(bool checked);
  void on_listWidget_currentRowChanged(int row);

 private:
  Ui::Preferences_Dialog* ui;
  QSettings* settings;
};
