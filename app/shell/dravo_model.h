// Model numbers by name, for the record of a connection: a model name that is one of the keys maps to its
// number through the meta-object system, any other name (most catalogue names hold parentheses) to -1.
#pragma once

#include <QObject>

namespace nolvex_gnss {
Q_NAMESPACE

// NONE, then one key per catalogue model name that is a valid identifier, numbered in catalogue order.
enum DRAVO_Model { NONE = 0, None = 1 };
Q_ENUM_NS(DRAVO_Model)

}  // namespace nolvex_gnss
