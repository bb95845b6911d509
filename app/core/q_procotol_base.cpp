#include "q_procotol_base.h"

Q_Procotol_Base::Q_Procotol_Base(QObject* parent) : QObject(parent) {}

Q_Procotol_Base::~Q_Procotol_Base() = default;

std::size_t Q_Procotol_Base::inputQuiet(const char*, std::size_t) { return 0; }

std::size_t Q_Procotol_Base::inputBytes(const char* data, std::size_t) {
  input(data[0]);
  return 1;
}
