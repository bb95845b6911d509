// The window's frame: construction, the checksum routines, the log pane, tree navigation and sending.
#include "configuration_all.h"

#include <QDateTime>
#include <QRegExpValidator>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTextCursor>

#include "binary_command.h"
#include "prvl_commands.h"
#include "ui_configurationAll.h"

namespace {

constexpr int kTreePageColumn = 1;  // the object name of the page an item selects
constexpr int kTreeNameWidth = 400;
constexpr int kTreeFontPixels = 12;
constexpr const char* kTreeFontFamily = "Microsoft YaHei UI";
constexpr int kBitMasks = 16;
constexpr const char* kTimeStampFormat = "[MM/dd-hh:mm:ss:zzz] ";
constexpr const char* kCommandColour = "#6699FF";
constexpr const char* kErrorColour = "#FF0000";
constexpr int kChecksumDigits = 2;
constexpr int kHexBase = 16;
constexpr int kRbxSyncBytes = 2;

// Whole numbers 1 to 60000.
const char* const kSurveyDurationPattern = "([1-9]\\d{0,3}|[1-5]\\d{4}|60000)";
// A validator matches the whole text by itself; "^" and "$" would let a pasted final line end through.
const char* const kSignedDecimalPattern = "-?\\d+(\\.\\d+)?";
const char* const kDistancePattern = "[0-9]+(\\.[0-9]*)?";
// Typed text never carries a field separator, a checksum mark, a sentence start or a line end.
const char* const kTalkerIdPattern = "[A-Za-z]{0,3}";
const char* const kCoordinatePattern = "-?\\d{0,9}(\\.\\d*)?";
const char* const kMessageVersionPattern = "\\d{0,3}";
// 0 to 63: a larger Response ID does not fit the RCC commands' field.
const char* const kResponseIdPattern = "[1-5]?\\d|6[0-3]";

QMap<int, int> makeBitMaskTable() {
  QMap<int, int> table;
  for (int i = 0; i < kBitMasks; ++i) table.insert(i, 1 << i);
  return table;
}

QString hexByte(quint8 value) { return QString::number(value, kHexBase).toUpper().rightJustified(kChecksumDigits, '0'); }

}  // namespace

configurationAll::configurationAll(QWidget* parent)
    : QDialog(parent), bitMaskTable(makeBitMaskTable()), ui(new Ui::configurationAll) {
  ui->setupUi(this);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  ui->treeWidget->setColumnWidth(kTreeNameColumn, kTreeNameWidth);
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(tr("Configuration"));
  ui->treeWidget->setColumnHidden(kTreePageColumn, true);
  showNmeaMessageIds(false);
  showFullRateList(false);
  hideAllTreeItems();  // a connected model shows its own
  ui->lineEdit_miniDuration->setValidator(
      new QRegExpValidator(QRegExp(QString::fromLatin1(kSurveyDurationPattern)), this));
  ui->progressBar->setValue(0);
  ui->progressBar->setFormat(QStringLiteral("%1%").arg(0.0, 0, 'f', 2));
  savedPointModel = new QStandardItemModel(this);
  ui->listView->setModel(savedPointModel);
  enableManualPosition();
  auto* decimal = new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(kSignedDecimalPattern)), this);
  for (QLineEdit* edit : {ui->lineEdit_ManualLon, ui->lineEdit_ManualLat, ui->lineEdit_ManualAlt, ui->lineEdit_ManualX,
                          ui->lineEdit_ManualY, ui->lineEdit_ManualZ}) {
    edit->setValidator(decimal);
  }
  QFont treeFont(QString::fromLatin1(kTreeFontFamily));
  treeFont.setPixelSize(kTreeFontPixels);
  ui->treeWidget->setFont(treeFont);
  installValidators();
}

configurationAll::~configurationAll() { delete ui; }

void configurationAll::installValidators() {
  const auto validator = [this](const char* pattern) {
    return new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), this);
  };
  ui->lineEditPRVLCFGNMEATIDMain_TalkerID->setValidator(validator(kTalkerIdPattern));
  ui->lineEditPRVLCFGMSGRATEMsgVer->setValidator(validator(kMessageVersionPattern));
  ui->lineEditPRVLCFGODOInitDist->setValidator(validator(kDistancePattern));
  ui->lineEditResponseID->setValidator(validator(kResponseIdPattern));
  QValidator* coordinate = validator(kCoordinatePattern);
  for (QLineEdit* edit : {ui->lineEditPRVLCFGGEOFENCELat0, ui->lineEditPRVLCFGGEOFENCELon0,
                          ui->lineEditPRVLCFGGEOFENCELat1, ui->lineEditPRVLCFGGEOFENCELon1,
                          ui->lineEditPRVLCFGGEOFENCELat2, ui->lineEditPRVLCFGGEOFENCELon2,
                          ui->lineEditPRVLCFGGEOFENCELat3, ui->lineEditPRVLCFGGEOFENCELon3}) {
    edit->setValidator(coordinate);
  }
}

void configurationAll::enableManualPosition() {
  const bool geodetic = ui->radioButton_lla->isChecked();
  for (QLineEdit* edit : {ui->lineEdit_ManualLon, ui->lineEdit_ManualLat, ui->lineEdit_ManualAlt}) {
    edit->setEnabled(geodetic);
  }
  for (QLineEdit* edit : {ui->lineEdit_ManualX, ui->lineEdit_ManualY, ui->lineEdit_ManualZ}) {
    edit->setEnabled(!geodetic);
  }
}

quint8 configurationAll::appendChecksum(QByteArray& command) {
  quint8 sum = 0;
  for (int i = 1; i < command.size(); ++i) sum ^= static_cast<quint8>(command.at(i));
  command += '*' + hexByte(sum).toLatin1();
  return sum;
}

quint8 configurationAll::appendChecksumLine(QString& command) {
  quint8 sum = 0;
  for (int i = 1; i < command.size(); ++i) sum ^= static_cast<quint8>(command.at(i).toLatin1());
  command += QLatin1Char('*') + hexByte(sum) + QLatin1String("\r\n");
  return sum;
}

QString configurationAll::appendFletcher(QByteArray& frame) {
  quint8 first = 0;
  quint8 second = 0;
  for (int i = kRbxSyncBytes; i < frame.size(); ++i) {
    first = static_cast<quint8>(first + static_cast<quint8>(frame.at(i)));
    second = static_cast<quint8>(second + first);
  }
  frame.append(static_cast<char>(first));
  frame.append(static_cast<char>(second));
  return QLatin1Char(' ') + hexByte(first) + QLatin1Char(' ') + hexByte(second);
}

void configurationAll::logCommand(const QString& text) { appendLog(text, kCommandColour); }

void configurationAll::logError(const QString& text) { appendLog(text, kErrorColour); }

void configurationAll::appendLog(const QString& text, const char* colour) {
  const QString line = QDateTime::currentDateTime().toString(QString::fromLatin1(kTimeStampFormat)) + text;
  QTextEdit* log = ui->textEdit;
  log->moveCursor(QTextCursor::End);
  // The colour stays set for whatever follows.
  if (colour != nullptr) log->setTextColor(QColor(QString::fromLatin1(colour)));
  QTextCursor cursor = log->textCursor();
  if (!log->document()->isEmpty()) cursor.insertBlock();
  cursor.insertText(line);  // never read as markup
  log->setTextCursor(cursor);
}

void configurationAll::sendPrvl(PrvlCommand command) {
  appendChecksum(command.sentence);
  logCommand(command.label + QString::fromUtf8(command.sentence));
  const QByteArray bytes = command.sentence + "\r\n";
  emit sendData(bytes.constData(), static_cast<uint>(bytes.size()));
}

void configurationAll::sendBinary(const BinaryCommand& command) {
  if (!command.refusal.isEmpty()) {
    logError(command.refusal);
    return;
  }
  logCommand(command.label + command.text);
  emit sendData(command.bytes.constData(), static_cast<uint>(command.bytes.size()));
}

void configurationAll::on_treeWidget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*) {
  // Without a current item, or for a name that no page bears, the page stays.
  if (current == nullptr) return;
  auto* page = ui->stackedWidget->findChild<QWidget*>(current->text(kTreePageColumn));
  if (page != nullptr && ui->stackedWidget->indexOf(page) >= 0) ui->stackedWidget->setCurrentWidget(page);
}
