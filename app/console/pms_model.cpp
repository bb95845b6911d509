#include "pms_model.h"

#include <QLocale>
#include <iterator>

namespace {

constexpr int kColumnCount = 3;  // name, value, unit
constexpr int kNameColumn = 0;
constexpr int kValueColumn = 1;
constexpr int kUnitColumn = 2;

}  // namespace

QString pms::shortestFixedText(double value) { return QString::number(value, 'f', QLocale::FloatingPointShortest); }

PMSModel::PMSModel(QObject* parent) : QAbstractItemModel(parent) {
  for (int column = 0; column < kColumnCount; ++column) m_headers.append(QString());
}

PMSModel::~PMSModel() { delete m_root; }

PMSItem* PMSModel::nodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<PMSItem*>(index.internalPointer()) : m_root;
}

QModelIndex PMSModel::index(int row, int column, const QModelIndex& parent) const {
  if (!hasIndex(row, column, parent)) return {};
  return createIndex(row, column, nodeOf(parent)->children().at(row));
}

// Children hang on the first column only, so the parent of any cell is the first column of the row above.
QModelIndex PMSModel::parent(const QModelIndex& index) const {
  if (!index.isValid()) return {};
  PMSItem* above = nodeOf(index)->parent();
  if (above == nullptr || above == m_root) return {};
  return createIndex(above->row(), kNameColumn, above);
}

int PMSModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > kNameColumn) return 0;
  const PMSItem* node = nodeOf(parent);
  return node == nullptr ? 0 : node->children().size();
}

int PMSModel::columnCount(const QModelIndex&) const { return m_headers.size(); }

QVariant PMSModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  const PMSItem* node = nodeOf(index);
  switch (index.column()) {
    case kNameColumn: return node->name();
    case kValueColumn: return node->value();
    case kUnitColumn: return node->unit();
    default: return {};
  }
}

QVariant PMSModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return m_headers.value(section);
}

Qt::ItemFlags PMSModel::flags(const QModelIndex& index) const { return QAbstractItemModel::flags(index); }

void PMSModel::setRootItem(PMSItem* root) {
  if (root == nullptr) return;
  beginResetModel();
  delete m_root;
  m_root = root;
  endResetModel();
}

PMSItem* PMSModel::addValueItem(const QString& name, const std::string& value, PMSItem* parent,
                                const QString& unit) {
  return parent->appendChild(name, QString::fromStdString(value), unit);
}

PMSItem* PMSModel::addValueItem(const QString& name, QChar value, PMSItem* parent, const QString& unit) {
  return parent->appendChild(name, value, unit);
}

PMSItem* PMSModel::addValueItem(const QString& name, const QString& value, PMSItem* parent, const QString& unit) {
  return parent->appendChild(name, value, unit);
}

QString PMSModel::messageTypeText(int code) {
  switch (code) {
    case 0: return QStringLiteral("none");
    case 1: return QStringLiteral("input");
    case 2: return QStringLiteral("output");
    case 3: return QStringLiteral("input/output");
    case 4: return QStringLiteral("set");
    case 8: return QStringLiteral("get");
    case 12: return QStringLiteral("set/get");
    case 16: return QStringLiteral("query");
    case 32: return QStringLiteral("command");
    case 64: return QStringLiteral("ok");
    case 128: return QStringLiteral("error");
    default: return {};
  }
}

std::string PMSModel::ggaQualityText(unsigned quality) {
  static const char* const kTexts[] = {"Invalid", "GPS SPS Mode", "DGNSS", "PPS", "Fixed RTK",
                                       "Float RTK", "DR", "Manual Input", "Simulator"};
  return quality < std::size(kTexts) ? kTexts[quality] : std::string();
}

std::string PMSModel::systemMaskText(unsigned systemBit) {
  switch (systemBit) {
    case LUMO_NMEA_SYS_GPS: return "GP";
    case LUMO_NMEA_SYS_GLONASS: return "GL";
    case LUMO_NMEA_SYS_GALILEO: return "GAL";
    case LUMO_NMEA_SYS_QZSS: return "QZ";
    case LUMO_NMEA_SYS_BEIDOU: return "GB";
    case LUMO_NMEA_SYS_NAVIC: return "IRN";
    default: return {};
  }
}
