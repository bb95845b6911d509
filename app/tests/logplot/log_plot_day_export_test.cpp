// A day of 1 Hz epochs (the ZED-F9P capture looped) in each y mode: the cursor read-out over it, and the plot
// saved from the File menu both ways, each file read back: the images' pixels where the test puts a curve
// from the axes, the PDF's page and the labels and tick numbers the plot drew. Pictures of the read-out, the
// menus and a saved image.
#include <QApplication>
#include <QPainter>
#include <QRadioButton>
#include <QToolTip>

#include "log_plot_export_fixture.h"
#include "looped_day.h"
#include "screens.h"

namespace logplot_test {
namespace {

constexpr int kColourTolerance = 60;  // per channel: JPEG and antialiasing shift colours
constexpr int kSearchPixels = 3;      // around the computed point

struct Mode {
  const char* button;
  const char* name;
  const char* dialogFormat;
  const char* quickFormat;
};
const Mode kModes[] = {{"radioButton_CNo", "cno", "PNG", "PDF"},
                       {"radioButton_View", "view", "JPG", "BMP"},
                       {"radioButton_Used", "used", "BMP", "PNG"},
                       {"radioButton_FBCEP", "fbcep", "PDF", "JPG"}};

bool near(QRgb a, const QColor& b) {
  return std::abs(qRed(a) - b.red()) <= kColourTolerance && std::abs(qGreen(a) - b.green()) <= kColourTolerance &&
         std::abs(qBlue(a) - b.blue()) <= kColourTolerance;
}

// Whether a pixel near `at` has the colour.
bool drawnNear(const QImage& image, QPointF at, const QColor& colour) {
  for (int dx = -kSearchPixels; dx <= kSearchPixels; ++dx) {
    for (int dy = -kSearchPixels; dy <= kSearchPixels; ++dy) {
      const QPoint p(qRound(at.x()) + dx, qRound(at.y()) + dy);
      if (image.rect().contains(p) && near(image.pixel(p), colour)) return true;
    }
  }
  return false;
}

class DayExportTest : public ExportingTest {
 protected:
  // Where the topmost visible signal curve passes at a few keys across the day, as the axes put it: its colour
  // must show there.
  void expectCurvesIn(const QImage& image, const char* file) {
    QCustomPlot* plot = window->plot();
    int top = -1;
    for (int i = 0; i < logplot::kSignalCurves; ++i) {
      if (plot->graph(i)->visible() && plot->graph(i)->dataCount() > 0) top = i;
    }
    ASSERT_GE(top, 0) << file;
    const QCPGraph* curve = plot->graph(top);
    int sampled = 0;
    for (const double fraction : {0.25, 0.5, 0.75}) {
      const auto sample = curve->data()->at(static_cast<int>(fraction * (curve->dataCount() - 1)));
      if (std::isnan(sample->value)) continue;
      const QPointF at(plot->xAxis->coordToPixel(sample->key), plot->yAxis->coordToPixel(sample->value));
      EXPECT_TRUE(drawnNear(image, at, curve->pen().color())) << file << " curve " << top << " at " << sample->key;
      ++sampled;
    }
    EXPECT_GT(sampled, 0) << file;
  }
  // The text of the PDF holds the axis labels and the tick numbers of the drawn plot.
  void expectDrawnText(const QString& pdf) {
    const QString text = popplerOutput("pdftotext", {pdf, QStringLiteral("-")});
    QCustomPlot* plot = window->plot();
    for (QCPAxis* axis : {plot->xAxis, plot->yAxis, plot->yAxis2}) {
      EXPECT_TRUE(text.contains(axis->label())) << axis->label().toStdString() << "\n" << text.toStdString();
      for (const QString& tick : axis->tickVectorLabels()) EXPECT_TRUE(text.contains(tick)) << tick.toStdString();
    }
  }
  void expectPlot(const QString& path, const char* format) {
    expectSaved(path, format);
    if (QByteArray(format) == "PDF") {
      expectDrawnText(path);
    } else {
      expectCurvesIn(QImage(path), format);
    }
  }
  // The read-out after two moves to the middle of the day, with its tooltip painted where it shows.
  void pictureReadOut(const QString& name) {
    QCustomPlot* plot = window->plot();
    const QPoint at(plot->width() / 2, plot->height() / 2);
    for (int move = 0; move < 2; ++move) {
      QMouseEvent event(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(plot, &event);
      plot->replot();
    }
    ASSERT_TRUE(QToolTip::isVisible());
    QPixmap picture = window->grab();
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->inherits("QTipLabel") || !top->isVisible()) continue;
      QPainter painter(&picture);
      painter.drawPixmap(top->pos() - window->mapToGlobal(QPoint(0, 0)), top->grab());
    }
    EXPECT_TRUE(savePicture(picture, name));
  }
};

TEST_F(DayExportTest, ADaysPlotIsReadAndSavedInEveryModeFromTheFileMenu) {
  // What the menu bar shows: the exports under File, nothing else of the hidden menus.
  QStringList shown;
  for (QAction* menu : window->menuBar()->actions()) {
    if (!menu->isVisible()) continue;
    shown << menu->text();
    for (QAction* entry : menu->menu()->actions()) {
      if (entry->isVisible() && !entry->isSeparator()) shown << "  " + entry->text();
    }
  }
  EXPECT_EQ(shown, (QStringList{"File", "  Save", "  Save As", "Setting", "  Filter options"}));

  window->setEpochList(loopedDay(view_test::zedF9pEpochs()), 0);
  dropFile(QStringLiteral("/data/day.nmea.txt"));
  for (const Mode& mode : kModes) {
    widget<QRadioButton>(mode.button)->click();
    window->plot()->replot();
    if (QByteArray(mode.name) == "cno" || QByteArray(mode.name) == "view") {
      pictureReadOut(QStringLiteral("log_plot_read_out_") + mode.name);
    }
    names = QStringList{QStringLiteral("day-") + mode.name};
    messages.clear();
    fileEntry("Save As", mode.dialogFormat)->trigger();
    fileEntry("Save", mode.quickFormat)->trigger();
    ASSERT_EQ(messages.size(), 2) << mode.name;
    EXPECT_EQ(messages[0].first, "Saved successfully");
    EXPECT_EQ(messages[1].first, "Save Success");
    expectPlot(QStringLiteral("day-%1.%2").arg(mode.name, QString::fromLatin1(mode.dialogFormat).toLower()),
               mode.dialogFormat);
    const QString saved = QStringLiteral(" %1 File saved successfully.").arg(QString::fromLatin1(mode.quickFormat));
    const QString quick = messages[1].second.chopped(saved.size());
    expectPlot(quick, mode.quickFormat);
    if (QByteArray(mode.quickFormat) == "PNG") {
      EXPECT_TRUE(savePicture(QPixmap(quick), QStringLiteral("log_plot_saved_png")));
    }
  }

  // The menu bar and the File menu's "Save As", as the user opens them.
  EXPECT_TRUE(saveScreen(window->menuBar(), QStringLiteral("log_plot_menu_bar")));
  auto* file = widget<QMenu>("menuFile");
  file->popup(window->mapToGlobal(QPoint(0, window->menuBar()->height())));
  auto* saveAs = widget<QMenu>("menuSave_As");
  saveAs->popup(file->mapToGlobal(QPoint(file->width(), 0)));
  EXPECT_TRUE(saveScreen(file, QStringLiteral("log_plot_menu_file")));
  EXPECT_TRUE(saveScreen(saveAs, QStringLiteral("log_plot_menu_save_as")));
  saveAs->hide();
  file->hide();
}

}  // namespace
}  // namespace logplot_test
