// Which commands the tree offers the connected model. Items are found by their shown text: every item, at any
// depth, whose text contains the searched one; so a command set lists its protocol and group items too.
#include <QRegularExpression>

#include "configuration_all.h"
#include "ui_configurationAll.h"

namespace {

constexpr const char* kTitlePrefix = "configuration:";

constexpr const char* kFullRbxSet[] = {
    "RBX Protocol",       "CFG Messages",    "UART (0x02 0x01)",   "MSG (0x02 0x10)", "CTL Messages",
    "RST (0x03 0x01)",    "PAR (0x03 0x02)", "INF Messages",       "SN (0x06 0x02)",  "INTVER (0x06 0x10)",
    "VER (0x06 0x01)",    "SEN Messages",    "IMUCALSTATUS (0x10 0x02)"};
constexpr const char* kRbxSetWithoutSerialNumber[] = {
    "RBX Protocol",    "CFG Messages", "UART (0x02 0x01)",   "MSG (0x02 0x10)", "CTL Messages",
    "RST (0x03 0x01)", "PAR (0x03 0x02)", "INF Messages",    "INTVER (0x06 0x10)", "VER (0x06 0x01)",
    "SEN Messages",    "IMUCALSTATUS (0x10 0x02)"};
constexpr const char* kShortRbxSet[] = {"RBX Protocol",    "CFG Messages",    "UART (0x02 0x01)",
                                        "MSG (0x02 0x10)", "CTL Messages",    "RST (0x03 0x01)",
                                        "PAR (0x03 0x02)", "INF Messages",    "VER (0x06 0x01)"};
constexpr const char* kRccSet[] = {"Proprietary RTCM Protocol", "RCC"};
constexpr const char* kBasicPrvlSet[] = {"NMEA Protocol", "PRVL Messages", "PRVLVERNO",
                                         "PRVLCOLD",      "PRVLWARM",      "PRVLHOT"};
constexpr const char* kLargePrvlSet[] = {
    "NMEA Protocol",  "PRVL Messages",  "PRVLVERNO",     "PRVLCOLD",        "PRVLWARM",        "PRVLHOT",
    "PRVLCFGUART",    "PRVLCFGPROT",    "PRVLSAVEPAR",   "PRVLRESTOREPAR",  "PRVLGNSSSTART",   "PRVLGNSSSTOP",
    "PRVLCFGFIXRATE", "PRVLCFGMSGRATE", "PRVLCFGSBAS",   "PRVLCFGCNST",     "PRVLUNIQID",      "PRVLCFGPPS",
    "PRVLCFGRTCM",    "PRVLCFGNMEADP",  "PRVLCFGNMEATID", "PRVLCFGODO",     "PRVLRESETODO",    "PRVLCFGGEOFENCE",
    "PRVLSRR"};
constexpr const char* kSurveyInSet[] = {"NMEA Protocol", "PRVL Messages", "PRVLSVINSTATUS"};

// Firmware markers that unlock RBX command sets.
const QString kFactoryTestMarker = QStringLiteral("HX8T_FTM");
const QString kIdentifiedMarker = QStringLiteral("HX8T_ID");

const QString kRbxModel = QStringLiteral("HX3T(00)");
const QString kLargePrvlModel = QStringLiteral("HX4T(00)");
const QString kRccModel = QStringLiteral("HX8T(AJ)");
const QStringList kIdentifiedModels{QStringLiteral("HX8T(AJ)"), QStringLiteral("HX8T(AA)")};
const QStringList kSurveyInModels{QStringLiteral("HX2T(BS)"), QStringLiteral("HX8T(AS)"), QStringLiteral("HX6T(03)"),
                                  QStringLiteral("HX4T(00)")};

}  // namespace

bool configurationAll::modelMatches(const QString& text, const QString& marker) {
  return QRegularExpression(QRegularExpression::escape(marker) + QStringLiteral("(?=_|\\.)")).match(text).hasMatch();
}

void configurationAll::hideAllTreeItems() {
  for (QTreeWidgetItem* item :
       ui->treeWidget->findItems(QString(), Qt::MatchContains | Qt::MatchRecursive, kTreeNameColumn)) {
    item->setHidden(true);
  }
}

void configurationAll::showTreeItems(const char* const* texts, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    for (QTreeWidgetItem* item : ui->treeWidget->findItems(QString::fromLatin1(texts[i]),
                                                           Qt::MatchContains | Qt::MatchRecursive, kTreeNameColumn)) {
      item->setHidden(false);
    }
  }
}

void configurationAll::showModelCommands(const QString& model, const QString& firmwareVersion) {
  setWindowTitle(QLatin1String(kTitlePrefix) + model);
  hideAllTreeItems();
  // Only the RBX model reads its IMU message rate by IMU; the row's visibility chooses the rate frames' form.
  ui->comboBoxRBXCFG_MSGIMUIndex->hide();
  ui->label_IMUIndex->hide();
  if (model == kRbxModel) {
    showTreeItems(kFullRbxSet);
    ui->comboBoxRBXCFG_MSGIMUIndex->show();
    ui->label_IMUIndex->show();
  }
  if (model == kLargePrvlModel) {
    showTreeItems(kLargePrvlSet);
    // Kept for the rest of the run: later connections of other models do not undo it.
    ui->comboBoxPRVLCFGPPSMode->clear();
    ui->comboBoxPRVLCFGPPSMode->addItem(tr("1 = Always"));
    ui->comboBoxPRVLCFGPPSMode->addItem(tr("2 = 2D/3D"));
    ui->label_PRVLCFGPPSInterval->hide();
    ui->comboBoxPRVLCFGPPSInterval->hide();
  }
  const bool factoryTest = modelMatches(firmwareVersion, kFactoryTestMarker);
  if (!factoryTest && model == kRccModel) {
    showTreeItems(kRccSet);
  } else if (factoryTest) {
    showTreeItems(kRbxSetWithoutSerialNumber);
    showTreeItems(kRccSet);
  }
  if (modelMatches(firmwareVersion, kIdentifiedMarker) && kIdentifiedModels.contains(model)) {
    showTreeItems(kShortRbxSet);
    showTreeItems(kRccSet);
  }
  if (kSurveyInModels.contains(model)) {
    showTreeItems(kSurveyInSet);
  } else {
    showTreeItems(kBasicPrvlSet);
    showTreeItems(kRccSet);
  }
}
