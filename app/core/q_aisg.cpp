#include "q_aisg.h"

#include <QtDebug>

Q_AISG::Q_AISG(QObject* parent)
    : Q_Procotol_Base(parent),
      extractor([this](dv::aisg_data* message) { onMessage(message); }, [](const std::string&) {}),
      machine([](const dv::aisg_error&, const std::string&, uint64_t) {},
              [this](const dv::aisg_base& frame) { onFrame(frame); }) {
  machine.append(&extractor);
}

void Q_AISG::input(char raw_data) { machine.input(&raw_data); }

void Q_AISG::reset() {}

void Q_AISG::onFrame(const dv::aisg_base& frame) {
  emit parserSenteceChanged(QByteArray::fromStdString(frame.raw), frame.char_index, frame.aisg_size,
                            frame.msg_len);
}

void Q_AISG::onMessage(dv::aisg_data*) { qDebug("extract_cb:"); }
