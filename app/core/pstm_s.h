// Latest dead-reckoning state from the sentences whose names begin with PSTM.
#pragma once

#include <QMetaType>
#include <QString>

#include "lumo_pstm.h"
#include "valid_value.h"

struct pstm_s {
  bool cleared = true;             // false once any PSTM sentence came in
  QString dr2Text;                 // first field of PSTMDR2, local 8-bit text
  valid_value_s<qint64> dr2Value;  // fifth field of PSTMDR2; valid exactly when present
  LUMO_PSTMDRCAL_O_T drcal{};      // the last parsed PSTMDRCAL record (3176 bytes), copied whole
};

Q_DECLARE_METATYPE(pstm_s)
