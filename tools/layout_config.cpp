// Writes the groups of the built-in layout file for the screen it runs on: the three layouts of the common
// 1920 x 1080 screen at 100 % and the analysis layout exactly as designed, and on any other supported screen the
// same rectangles scaled to the workspace of a maximised main window measured there. Run once per screen
// configuration under a virtual X server (scripts/make-layout-config), each run adding its groups to the file.
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "mainwindow.h"
#include "screen_layouts.h"
#include "startup.h"

namespace {

struct Place {
  const char* title;
  QRect rect;
};
struct Layout {
  const char* group;  // the 1920 x 1080 at 100 % group
  int number;         // 1 to 3; 0 for the analysis layout
  std::vector<Place> places;
};

// The workspace of a maximised main window on a 1920 x 1080 screen at 100 %, which the designed rectangles tile.
constexpr int kDesignWidth = 1916;
constexpr int kDesignHeight = 929;

const std::vector<Layout> kDesigned = {
    {"UserGeometry",
     1,
     {{"Console", {0, 359, 780, 568}},
      {"Sky View", {982, 0, 448, 360}},
      {"Online Map", {1429, 0, 487, 360}},
      {"GNSS Signal View", {0, 1, 983, 359}},
      {"Deviation Map", {1608, 593, 306, 334}},
      {"GNSS Log", {1068, 593, 541, 334}},
      {"Data View", {779, 359, 290, 568}},
      {"Dashboard View", {1068, 359, 847, 235}}}},
    {"RDGeometry",
     2,
     {{"Console", {0, 375, 790, 552}},
      {"Sky View", {1041, 2, 413, 453}},
      {"GNSS Signal View", {1, 0, 789, 376}},
      {"Deviation Map", {1453, 1, 461, 454}},
      {"GNSS Log", {1041, 454, 874, 473}},
      {"Data View", {789, 1, 253, 926}}}},
    {"RDTwoGeometry",
     3,
     {{"Console", {1, 435, 798, 492}},
      {"Sky View", {798, 0, 448, 436}},
      {"GNSS Signal View", {2, 0, 797, 436}},
      {"Deviation Map", {1245, 0, 374, 436}},
      {"GNSS Log", {798, 435, 1117, 492}},
      {"Data View", {1618, 1, 296, 435}}}},
    {"ModeGeometry", 0, {{"Deviation Map", {0, 2, 1915, 439}}, {"GNSS Log", {1, 439, 1915, 490}}}},
};

QRect scaled(const QRect& rect, double sx, double sy) {
  const int left = qRound(rect.left() * sx), top = qRound(rect.top() * sy);
  return QRect(left, top, qRound((rect.left() + rect.width()) * sx) - left, qRound((rect.top() + rect.height()) * sy) - top);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fputs("usage: layout_config <LayoutConfig.ini>\n", stderr);
    return 2;
  }
  registerMetaTypes();
  // The window writes its settings and catalogue into the working folder.
  QTemporaryDir folder;
  QDir::setCurrent(folder.path());
  dv_global::instance()->setConfigPath(folder.filePath("Config.ini"));
  QSettings(dv_global::instance()->configPath(), QSettings::IniFormat).setValue("Geometry/non-goal", true);

  QScreen* primary = QGuiApplication::primaryScreen();
  const ScreenConfig screen{primary->geometry().width(), primary->geometry().height(),
                            screenScalePercent(primary->logicalDotsPerInch())};
  const bool design = screen.width == 1920 && screen.height == 1080 && screen.scale == 100;
  if (!design && layoutGroupFor(screen, 1).isEmpty()) {
    std::fprintf(stderr, "layout_config: %dx%d at %d %% is no supported screen\n", screen.width, screen.height,
                 screen.scale);
    return 1;
  }

  // A maximised window: without a window manager it is given the available area itself.
  MainWindow window;
  window.setGeometry(primary->availableGeometry());
  window.setWindowState(Qt::WindowMaximized);
  window.show();
  for (int i = 0; i < 10; ++i) app.processEvents();
  auto* area = window.findChild<QMdiArea*>("mdiArea");
  const QByteArray mainGeometry = window.saveGeometry();
  const double sx = static_cast<double>(area->width()) / kDesignWidth;
  const double sy = static_cast<double>(area->height()) / kDesignHeight;
  std::printf("%dx%d at %d %%: workspace %dx%d\n", screen.width, screen.height, screen.scale, area->width(),
              area->height());

  QMdiSubWindow probe;
  area->addSubWindow(&probe);
  probe.show();
  QSettings out(QString::fromLocal8Bit(argv[1]), QSettings::IniFormat);
  for (const Layout& layout : kDesigned) {
    if (!design && layout.number == 0) continue;
    const QString group = design ? QString::fromLatin1(layout.group) : layoutGroupFor(screen, layout.number);
    out.remove(group);
    out.setValue(group + "/Mainwindow", mainGeometry);
    for (const Place& place : layout.places) {
      const QRect rect = design ? place.rect : scaled(place.rect, sx, sy);
      probe.setGeometry(rect);
      const QString key = group + "/MDI/" + QString::fromLatin1(place.title);
      out.setValue(key, probe.saveGeometry());
      out.setValue(key + "_y", rect.y());
    }
  }
  area->removeSubWindow(&probe);
  out.sync();
  return out.status() == QSettings::NoError ? 0 : 1;
}
