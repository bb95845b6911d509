// Saving the plot as drawn: BMP, JPG, PNG or PDF, under a name from the save dialog or at once into the
// format's folder under the dropped log's name and the time of day. Every message follows the save's outcome.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <functional>
#include <qcustomplot.h>

#include "logplot_mainwindow.h"
#include "ui_logPlot_MainWindow.h"

namespace logplot {

struct ExportFormat {
  QString name;              // as the messages say it
  QStringList extensions;    // names ending so are kept as chosen; the first is appended to others
  QString folder;            // of the quick saves, in the working directory
  // What a whole file ends with, where the plot does not say whether its writes went through.
  QByteArray endMark;
  std::function<bool(QCustomPlot*, const QString&, int, int)> save;  // file, width, height
};

}  // namespace logplot

using logplot::ExportFormat;

namespace {
constexpr double kScale = 1.0;
constexpr int kDefaultQuality = -1;
constexpr int kDotsPerInch = 96;
// The bytes at the end of a file in which its end mark is looked for.
constexpr qint64 kTailBytes = 32;

const ExportFormat kBmp{QStringLiteral("BMP"), {QStringLiteral(".bmp")}, QStringLiteral("bmpFile"), {},
                        [](QCustomPlot* plot, const QString& file, int width, int height) {
                          return plot->saveBmp(file, width, height, kScale, kDotsPerInch, QCP::ruDotsPerInch);
                        }};
const ExportFormat kJpg{QStringLiteral("JPG"), {QStringLiteral(".jpg"), QStringLiteral(".jpeg")},
                        QStringLiteral("jpgFile"), {}, [](QCustomPlot* plot, const QString& file, int width, int height) {
                          return plot->saveJpg(file, width, height, kScale, kDefaultQuality, kDotsPerInch,
                                               QCP::ruDotsPerInch);
                        }};
const ExportFormat kPng{QStringLiteral("PNG"), {QStringLiteral(".png")}, QStringLiteral("pngFile"), {},
                        [](QCustomPlot* plot, const QString& file, int width, int height) {
                          return plot->savePng(file, width, height, kScale, kDefaultQuality, kDotsPerInch,
                                               QCP::ruDotsPerInch);
                        }};
const ExportFormat kPdf{QStringLiteral("PDF"), {QStringLiteral(".pdf")}, QStringLiteral("pdfFile"),
                        QByteArrayLiteral("%%EOF"), [](QCustomPlot* plot, const QString& file, int width, int height) {
                          return plot->savePdf(file, width, height, QCP::epAllowCosmetic, QString(), QString());
                        }};

bool endsWith(const QString& fileName, const QByteArray& mark) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly) || file.size() < mark.size()) return false;
  file.seek(std::max<qint64>(0, file.size() - kTailBytes));
  return file.readAll().contains(mark);
}

void reportFailedSave(PlotPrompt& prompt, QWidget* parent) {
  prompt.inform(parent, logPlot_MainWindow::tr("Save Failed"),
                logPlot_MainWindow::tr("Failed to save the file, please check if the path is correct!"));
}
}  // namespace

// A save counts when the plot says so and a whole file is there: a device such as /dev/full is no saved file.
bool logPlot_MainWindow::savePlot(const ExportFormat& format, const QString& fileName) {
  QCustomPlot* customPlot = ui->customPlot;
  if (!format.save(customPlot, fileName, customPlot->width(), customPlot->height())) return false;
  const QFileInfo saved(fileName);
  if (!saved.isFile() || saved.size() == 0) return false;
  return format.endMark.isEmpty() || endsWith(fileName, format.endMark);
}

void logPlot_MainWindow::saveWithDialog(const ExportFormat& format) {
  const QString chosen = prompt->saveFileName();
  if (chosen.isEmpty()) {
    prompt->inform(this, tr("Failed to save"), tr("Please check whether a valid file name is entered!"));
    return;
  }
  const bool named = std::any_of(format.extensions.cbegin(), format.extensions.cend(),
                                 [&](const QString& extension) { return chosen.endsWith(extension); });
  if (!savePlot(format, named ? chosen : chosen + format.extensions.first())) {
    reportFailedSave(*prompt, this);
    return;
  }
  const QString text = named ? tr("The file is saved as a %1 file.") : tr("The file is saved as a %1 file by default.");
  prompt->inform(this, tr("Saved successfully"), text.arg(format.name));
}

void logPlot_MainWindow::quickSave(const ExportFormat& format) {
  if (fileBaseName.isEmpty()) return;
  const QString time = QTime::currentTime().toString(QStringLiteral("HH-mm-ss"));
  QDir current;
  if (!current.exists(format.folder)) current.mkdir(format.folder);
  const QString name = QStringLiteral("%1/%2_%3%4").arg(format.folder, fileBaseName, time, format.extensions.first());
  const bool saved = savePlot(format, QStringLiteral("./") + name);
  const QString fullPath = QDir::currentPath() + QLatin1Char('/') + name;
  if (saved && QFileInfo::exists(fullPath)) {
    prompt->inform(this, tr("Save Success"), fullPath + tr(" %1 File saved successfully.").arg(format.name));
  } else {
    reportFailedSave(*prompt, this);
  }
}

void logPlot_MainWindow::setPrompt(std::unique_ptr<PlotPrompt> replacement) { prompt = std::move(replacement); }

void logPlot_MainWindow::on_actionPDF_triggered() { saveWithDialog(kPdf); }
void logPlot_MainWindow::on_actionBMP_triggered() { saveWithDialog(kBmp); }
void logPlot_MainWindow::on_actionJPG_triggered() { saveWithDialog(kJpg); }
void logPlot_MainWindow::on_actionPNG_triggered() { saveWithDialog(kPng); }
void logPlot_MainWindow::on_actionPDF_2_triggered() { quickSave(kPdf); }
void logPlot_MainWindow::on_actionBMP_2_triggered() { quickSave(kBmp); }
void logPlot_MainWindow::on_actionJPG_2_triggered() { quickSave(kJpg); }
void logPlot_MainWindow::on_actionPNG_2_triggered() { quickSave(kPng); }
