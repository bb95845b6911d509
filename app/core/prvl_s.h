// Latest values of the maker's proprietary PRVL sentences.
#pragma once

#include <QMetaType>
#include <QString>
#include <array>

#include "valid_value.h"

struct prvl_s {
  static constexpr int kProtValueCount = 4;
  static constexpr int kCnstValueCount = 6;

  // True after construction and clear, false once any maker sentence came in: views blank a value that is
  // not valid only while this is set, so a sentence lacking a field does not blank a value shown earlier.
  bool cleared = true;
  QString egmrText;
  QString versionText;
  QString extraText1;
  QString extraText2;
  valid_value_s<double_t> epeValue5;
  valid_value_s<double_t> epeValue6;
  valid_value_s<qint64> insMode;
  valid_value_s<qint64> drcalStatus;
  valid_value_s<qint64> drcalSolution;
  valid_value_s<qint64> drpvaSolution;
  std::array<valid_value_s<qint64>, kProtValueCount> protValues;
  valid_value_s<qint64> fixRate;
  valid_value_s<qint64> sbasEnabled;
  std::array<valid_value_s<qint64>, kCnstValueCount> cnstValues;

  // Resets the texts and the live values; the configuration replies (fix rate, SBAS, constellations) are
  // kept so that the last known configuration survives.
  void clear();
};

Q_DECLARE_METATYPE(prvl_s)
