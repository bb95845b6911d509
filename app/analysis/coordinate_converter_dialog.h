// "Coordinate Converter": one position between decimal degrees, degrees and minutes, degrees, minutes and
// seconds, and ECEF on WGS-84; and the spherical distance of two points. Every click reads the fields' texts.
#pragma once

#include <QDialog>

class QLineEdit;
namespace Ui {
class CoordinateConverterDialog;
}

class CoordinateConverterDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CoordinateConverterDialog(QWidget* parent = nullptr);
  ~CoordinateConverterDialog() override;

 private slots:
  void on_pushButton_Apply_clicked();
  void on_radioButton_LLHD_clicked();
  void on_radioButton_LLHDM_clicked();
  void on_radioButton_ECEF_clicked();
  void on_radioButton_LLHDMS_clicked();
  void on_pushButton_Clear_clicked();
  void on_pushButton_WorkOut_clicked();
  void on_pushButton_Clear_2_clicked();

 private:
  enum Form { Degrees, DegreesMinutes, DegreesMinutesSeconds, Ecef, FormCount };

  QList<QLineEdit*> fieldsOf(Form form) const;
  QList<QLineEdit*> allFields() const;
  void enableCheckedForm();
  void fromDegrees();
  void fromDegreesMinutes();
  void fromDegreesMinutesSeconds();
  void fromEcef();
  void writeEcef(double latitude, double longitude, double height);
  void minutesFromDegrees();
  void secondsFromMinutes();

  Ui::CoordinateConverterDialog* ui;
};
