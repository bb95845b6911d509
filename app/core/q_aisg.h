// Front end for AISG-style HDLC frames: announces every frame whose check sequence holds. No protocol key
// is assigned to it, so the parser centre does not feed it; it is fed only through `input` directly.
#pragma once

#include <QByteArray>
#include <QString>

#include "aisg_machine.h"
#include "q_procotol_base.h"

class Q_AISG : public Q_Procotol_Base {
  Q_OBJECT

 public:
  explicit Q_AISG(QObject* parent = nullptr);

 signals:
  void parserErrChanged(int err, QString str, qulonglong index);  // not emitted: frame errors are ignored
  void parserSenteceChanged(QByteArray cArray, qulonglong char_index, qulonglong aisg_size, ushort msg_len);
  void parserExtractErrChanged(QString str);  // not emitted

 public slots:
  void input(char raw_data) override;
  // The machine keeps its partial frame: a reset of the data shown does not cut a frame.
  void reset() override;

 private:
  void onFrame(const dv::aisg_base& frame);
  void onMessage(dv::aisg_data* message);

  dv::aisg_extract extractor;
  dv::aisg_machine machine;
};
