// The data view: the latest solution as a sheet of read-only texts (position, altitudes, speed, DOPs, fix,
// date and time, counters, differential age, TTFF, accuracies, dead-reckoning states) and a trip mileage that
// the view adds up from successive positions. The shell pushes the records in; the view sends nothing.
#pragma once

#include <QWidget>

#include "nmea_s.h"
#include "prvl_s.h"
#include "pstm_s.h"

namespace Ui {
class Data;
}

class Data : public QWidget {
  Q_OBJECT

 public:
  explicit Data(QWidget* parent = nullptr);
  ~Data() override;

 public slots:
  void updateData(const nmea_s& nmea_t);
  void updatePRVLData(const prvl_s& values);
  void updatePSTMData(const pstm_s& values);
  void clearUI();

 private:
  void showPosition(const nmea_s& epoch);
  void addMileage(const nmea_s& epoch);

  double previousLatitude = 0;
  double previousLongitude = 0;  // (0, 0): no previous position held
  double mileageKm = 0;          // the running total; the field shows it rounded
  Ui::Data* ui;
};
