#include "protocol_param.h"

#include "table_view_model.h"

QMap<int, bool> protocol_param::defaultColumns() {
  using Column = Table_View_Model::coloum_name;
  return {{Column::Index, false}, {Column::Time, true},  {Column::Protocol, false}, {Column::Type, false},
          {Column::ASCII, true},  {Column::HEX, false},  {Column::Size, false},     {Column::Remark, false}};
}

QDataStream& operator<<(QDataStream& out, const protocol_param& param) {
  return out << param.columnVisible << param.autoScroll;
}

QDataStream& operator>>(QDataStream& in, protocol_param& param) {
  protocol_param read;
  read.columnVisible.clear();
  in >> read.columnVisible >> read.autoScroll;
  param = in.status() == QDataStream::Ok ? read : protocol_param();
  return in;
}

void registerProtocolParam() {
  qRegisterMetaType<protocol_param>("protocol_param");
  qRegisterMetaTypeStreamOperators<protocol_param>("protocol_param");
}
