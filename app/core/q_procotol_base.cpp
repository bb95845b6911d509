#include "q_procotol_base.h"

Q_Procotol_Base::Q_Procotol_Base(QObject* parent) : QObject(parent) {}

Q_Procotol_Base::~Q_Procotol_Base() = default;
