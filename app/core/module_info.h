// Module model ids: the small integer by which code tells receiver models apart.
#pragma once

#include <QMetaType>
#include <QString>

namespace dv {

// Values 0 to 104; only the ids that carry behaviour of their own are named here, the rest are plain values
// looked up by name (module_names.cpp).
enum module_Info : int {
  module_None = 0,      // no known model
  module_HX8T_AB = 97,  // streams RTCM 3 inside E2E Profile 4 frames
  module_Last = 104,
};

}  // namespace dv

Q_DECLARE_METATYPE(dv::module_Info)

// The id of the model named exactly `name` (UTF-8 bytes compared, case and punctuation included), 0 when the
// name is not in the table.
dv::module_Info moduleInfoFromName(const QString& name);
