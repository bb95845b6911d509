#include "convert_kml.h"

#include <QComboBox>
#include <QDebug>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QSettings>

#include "dv_global.h"
#include "globe_viewer.h"
#include "kml_writer.h"
#include "ui_convert_kml.h"
#include "url_drag.h"

namespace {
const char kInputPathKey[] = "KML_INPUT_PATH";
const char kDefaultInputPath[] = "./";
const char kKmlHeaderStyle[] =
    "QHeaderView::section{background-color: rgb(85, 170, 255); color: white; border:1px solid rgb(255, 255, 255);}";
const char kKmlProgressStyle[] =
    "QProgressBar {   text-align: center;   font-family: Microsoft YaHei UI;   font-size: 12px;   color: white;   "
    "font-weight: bold;   width: 100%;}";
constexpr int kColourColumnWidth = 52;
constexpr int kTagColumnWidth = 240;
constexpr int kTagMinimumWidth = 240;
constexpr int kNameMinimumWidth = 265;
constexpr int kKmlSwatchSize = 20;
constexpr int kKmlDonePercent = 100;
constexpr int kViewerStartWaitMs = 30000;
// A run gives the window a turn of the event loop (repaints, drops) at most this often: each turn repaints what
// changed in the window and flushes it to the screen.
constexpr int kEventTurnMs = 100;
enum KmlTableColumn { ColourColumn, ProgressColumn, TagColumn, NameColumn, KmlColumnCount };

// The swatch the user sees and the KML colour text written for each colour index (aabbggrr).
struct TrackColour {
  QColor swatch;
  const char* kml;
};
const TrackColour kTrackColours[convert_KML::kMaxFiles] = {
    {Qt::red, "#ff0000ff"},     {Qt::green, "#ff00ff00"}, {Qt::blue, "#ffff5500"},
    {Qt::yellow, "#ff00ffff"},  {Qt::cyan, "#ffffff00"},  {Qt::magenta, "#ffff00ff"},
    {Qt::white, "#FFF1F0EC"},   {QColor(0x12, 0x9C, 0xF3), "#ffffaa00"}};

QIcon swatchIcon(const QColor& colour) {
  QPixmap square(kKmlSwatchSize, kKmlSwatchSize);
  square.fill(colour);
  QPainter painter(&square);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  painter.drawRect(QRect(QPoint(0, 0), QPoint(kKmlSwatchSize - 1, kKmlSwatchSize - 1)));
  return QIcon(square);
}
}  // namespace

convert_KML::convert_KML(QWidget* parent, std::unique_ptr<AnalysisPrompt> prompt, const QString& settingsPath)
    : QDialog(parent),
      ui(std::make_unique<Ui::convert_KML>()),
      converter(this),
      prompt(prompt ? std::move(prompt) : std::make_unique<DialogPrompt>()),
      settingsPath(settingsPath) {
  ui->setupUi(this);
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  setWindowTitle(QStringLiteral("NMEA2KML"));
  ui->tableWidget->horizontalHeader()->setStyleSheet(QLatin1String(kKmlHeaderStyle));
  ui->tableWidget->setColumnWidth(ColourColumn, kColourColumnWidth);
  ui->tableWidget->setColumnWidth(TagColumn, kTagColumnWidth);
  for (int index = 0; index < kMaxFiles; ++index) kmlColours.insert(index, QLatin1String(kTrackColours[index].kml));
  ui->checkBox_InclErr->hide();
  ui->radioButton_ASCII->hide();
  ui->radioButton_HTML->hide();
  setAcceptDrops(true);
}

convert_KML::~convert_KML() = default;

QString convert_KML::settingsFile() const {
  return settingsPath.isEmpty() ? dv_global::instance()->configPath() : settingsPath;
}

void convert_KML::on_pushButton_AddNMEA_clicked() {
  const QString folder =
      QSettings(settingsFile(), QSettings::IniFormat).value(kInputPathKey, kDefaultInputPath).toString();
  addInputs(prompt->openFiles(nullptr, tr("Select one or more input files"), folder,
                              tr("Log Files (*.txt *.log *.nma);;All Files (*)")));
  ui->tableWidget->resizeColumnsToContents();
}

void convert_KML::dragEnterEvent(QDragEnterEvent* event) { acceptUrlDrag(event); }

void convert_KML::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    const QString path = url.toLocalFile();
    if (!path.isEmpty()) paths << path;
  }
  addInputs(paths);
}

void convert_KML::addInputs(QStringList paths) {
  const int placesLeft = kMaxFiles - inputPaths.size();
  if (paths.size() > placesLeft) {
    prompt->warning(this, tr("Warning"), tr("You can only select up to %1 more files.").arg(placesLeft));
    paths = paths.mid(0, placesLeft);
  }
  if (paths.isEmpty()) return;
  inputPaths += paths;
  QSettings(settingsFile(), QSettings::IniFormat)
      .setValue(kInputPathKey, QFileInfo(paths.first()).absoluteDir().absolutePath());
  for (const QString& path : paths) {
    const QFileInfo file(path);
    addFileRow(ui->tableWidget, file.completeBaseName(), file.fileName(), 0, nextColourIndex++);
  }
}

void convert_KML::addFileRow(QTableWidget* table, const QString& baseName, const QString& fileName, int progress,
                             int colourIndex) {
  const int row = table->rowCount();
  table->setRowCount(row + 1);
  auto* chooser = new QComboBox;
  chooser->setInsertPolicy(QComboBox::NoInsert);
  for (const TrackColour& colour : kTrackColours) chooser->addItem(swatchIcon(colour.swatch), QString());
  chooser->setCurrentIndex(colourIndex);
  auto* tag = new QLineEdit(baseName);
  tag->setMinimumWidth(kTagMinimumWidth);
  auto* bar = new QProgressBar;
  bar->setRange(0, kKmlDonePercent);
  bar->setValue(progress);
  bar->setTextVisible(true);
  bar->setTextDirection(QProgressBar::TopToBottom);
  bar->setFormat(QStringLiteral("%p%"));
  bar->setStyleSheet(QLatin1String(kKmlProgressStyle));
  // A file name is shown as it is, never read as markup.
  auto* name = new QLabel(fileName);
  name->setTextFormat(Qt::PlainText);
  name->setMinimumWidth(kNameMinimumWidth);
  QWidget* const cells[KmlColumnCount] = {chooser, bar, tag, name};
  for (int column = 0; column < KmlColumnCount; ++column) {
    auto* item = new QTableWidgetItem;
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<QObject*>(cells[column])));
    item->setTextAlignment(Qt::AlignCenter);
    table->setItem(row, column, item);
    table->setCellWidget(row, column, cells[column]);
  }
}

void convert_KML::on_pushButton_Clear_clicked() {
  inputPaths.clear();
  ui->tableWidget->setRowCount(0);
  nextColourIndex = 0;
  writtenKmlPaths.clear();
}

void convert_KML::on_pushButton_Generate_clicked() {
  setControlsEnabled(false);
  generateKml();
  setControlsEnabled(true);
}

void convert_KML::setControlsEnabled(bool enabled) {
  for (QWidget* control : {static_cast<QWidget*>(ui->pushButton_AddNMEA), static_cast<QWidget*>(ui->checkBox_AutoKML),
                           static_cast<QWidget*>(ui->checkBox_InclSatData),
                           static_cast<QWidget*>(ui->pushButton_Clear),
                           static_cast<QWidget*>(ui->pushButton_Generate)}) {
    control->setEnabled(enabled);
  }
}

QProgressBar* convert_KML::progressBarOf(int row) const {
  return qobject_cast<QProgressBar*>(ui->tableWidget->item(row, ProgressColumn)->data(Qt::UserRole).value<QObject*>());
}

QComboBox* convert_KML::colourChooserOf(int row) const {
  return qobject_cast<QComboBox*>(ui->tableWidget->item(row, ColourColumn)->data(Qt::UserRole).value<QObject*>());
}

void convert_KML::generateKml() {
  // Rows dropped in while the run goes are converted by the next run.
  const QStringList paths = inputPaths;
  converter.setSatelliteData(ui->checkBox_InclSatData->isChecked());
  QElapsedTimer sinceTurn;
  sinceTurn.start();
  for (int row = 0; row < paths.size(); ++row) {
    QProgressBar* bar = progressBarOf(row);
    const QString colour = kmlColours.value(colourChooserOf(row)->currentIndex());
    const auto outcome = converter.convert(paths[row], colour, [bar, &sinceTurn](int percent) {
      bar->setValue(percent);
      if (sinceTurn.elapsed() < kEventTurnMs) return;
      sinceTurn.restart();
      QCoreApplication::processEvents();
    });
    if (outcome == KmlTrackConverter::Outcome::InputUnreadable) {
      bar->setValue(0);
      continue;
    }
    bar->setValue(kKmlDonePercent);
    if (outcome != KmlTrackConverter::Outcome::Written) continue;
    const QString kmlPath = kmlPathFor(paths[row]);
    // Two logs that differ only in their suffix share one KML path; the later one is what stays on disk.
    if (writtenKmlPaths.contains(kmlPath)) {
      qWarning() << "KML file written twice in one run:" << kmlPath;
    } else {
      writtenKmlPaths << kmlPath;
    }
  }
  if (!writtenKmlPaths.isEmpty() && ui->checkBox_AutoKML->isChecked()) openInGoogleEarth(writtenKmlPaths);
  writtenKmlPaths.clear();
}

QString convert_KML::findGoogleEarth() {
  if (!viewerPath.isEmpty() && isRunnableFile(viewerPath)) return viewerPath;
  const QString installed = installedGlobeViewer();
  if (!installed.isEmpty()) return installed;
  prompt->warning(nullptr, tr("Google Earth Not Found"),
                  tr("Google Earth executable not found in default locations. Please select the executable "
                     "manually."));
  const QString picked = prompt->openFile(nullptr, tr("Select Google Earth Executable"), QStringLiteral("/"),
                                          tr("All Files (*)"));
  if (picked.isEmpty()) return QString();
  if (!isRunnableFile(picked)) {
    qDebug() << "Not an executable file:" << picked;
    return QString();
  }
  viewerPath = picked;
  return viewerPath;
}

void convert_KML::openInGoogleEarth(const QStringList& kmlPaths) {
  const QString viewer = findGoogleEarth();
  if (viewer.isEmpty()) {
    prompt->warning(nullptr, QStringLiteral("Warning"),
                    QStringLiteral("Google Earth installation location not found.\nMake sure you have Google Earth "
                                   "installed and try again."));
    return;
  }
  QStringList arguments{QStringLiteral("--fly-to")};
  for (const QString& path : kmlPaths) {
    if (QFileInfo(path).isFile()) {
      arguments << path;
    } else {
      qDebug() << "File does not exist:" << path;
    }
  }
  // Each path is one argument of the program itself; no shell reads them.
  auto* process = new QProcess(this);
  process->start(viewer, arguments, QIODevice::ReadWrite);
  if (!process->waitForStarted(kViewerStartWaitMs)) {
    qDebug() << "Error starting Google Earth:"
             << QMetaEnum::fromType<QProcess::ProcessError>().valueToKey(process->error());
  }
}
