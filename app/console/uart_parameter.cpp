#include "uart_parameter.h"

QDataStream& operator<<(QDataStream& out, const uart_parameter& options) {
  return out << static_cast<qint32>(options.outFormat) << options.autoWrap << options.showTime << options.showRx
             << options.showTx << options.plainMode << options.autoScroll << options.monospaceFont
             << options.showTool;
}

QDataStream& operator>>(QDataStream& in, uart_parameter& options) {
  qint32 format = 0;
  uart_parameter read;
  in >> format >> read.autoWrap >> read.showTime >> read.showRx >> read.showTx >> read.plainMode >>
      read.autoScroll >> read.monospaceFont >> read.showTool;
  read.outFormat = format;
  const bool knownFormat = format >= dv_global::Bin && format <= dv_global::Ascii;
  if (in.status() == QDataStream::Ok && knownFormat) options = read;
  return in;
}

void registerUartParameter() {
  qRegisterMetaType<uart_parameter>("uart_parameter");
  qRegisterMetaTypeStreamOperators<uart_parameter>("uart_parameter");
}
