#include "q_viewcenter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include "advanced_info.h"
#include "configuration_all.h"
#include "convert_kml.h"
#include "data_view.h"
#include "deviation_form.h"
#include "dravo_com.h"
#include "firmware_download.h"
#include "icon_on_first_use.h"
#include "instrument_panel_dialog.h"
#include "logplot_mainwindow.h"
#include "map_web_view_window.h"
#include "coordinate_converter_dialog.h"
#include "ntrip_caster_form.h"
#include "output_plot.h"
#include "ntrip_client.h"
#include "ntrip_server_form.h"
#include "preferences_dialog.h"
#include "rtcm_analysis_view.h"
#include "signal_level_main_window.h"
#include "sky_view_widget.h"
#include "view_sub_window.h"
#include "view_table.h"

namespace {

// Sizes and offsets are given for a device pixel ratio of 1; each quotient is truncated on its own.
int scaled(int length, double ratio) { return static_cast<int>(length / ratio); }

Q_ViewCenter::ViewMaker& standInMaker() {
  static Q_ViewCenter::ViewMaker maker;
  return maker;
}

}  // namespace

QWidget* Q_ViewCenter::makeProgramView(view number) {
  // The window classes of the workbench join here as they are built.
  switch (number) {
    case view::DRAVO_COM:
      return new DRAVO_COM;
    case view::DRAVO_SKY:
    case view::DRAVO_SKY_2:
      return new SkyViewWidget;
    case view::DRAVO_MAP:
      return new MapWebViewWindow;
    case view::DRAVO_SIG:
    case view::DRAVO_SIG_2:
      return new SignalLevelMainWindowClass;
    case view::DRAVO_COOCON:
      return new CoordinateConverterDialog;
    case view::DRAVO_CONVERTKML:
      return new convert_KML;
    case view::DRAVO_CONFIGVIEW:
      return new configurationAll;
    case view::DRAVO_DVLOG:
    case view::DRAVO_DVLOG_2:
      return new logPlot_MainWindow;
    case view::DRAVO_Caster:
      return new NTRIP_Caster_Form;
    case view::DRAVO_Server:
      return new NTRIP_Server_Form;
    case view::DRAVO_PREFERENCES:
      return new Preferences_Dialog;
    case view::DRAVO_FLASHTOOL:
      return new QFirmwareDownload;
    case view::DRAVO_RTCM_Analysis:
      return new QRTCM_Analysis;
    case view::DRAVO_NTRIPCLIENT:
      return new NTRIP_Client;
    case view::DRAVO_Deviation:
      return new Deviation_Form;
    case view::DRAVO_Data_view:
      return new Data;
    case view::DRAVO_Dashboard:
    case view::DRAVO_Dashboard_2:
      return new InstrumentPanelDialog;
    case view::DRAVO_ModInfo:
      return new AdvancedInfo;
    case view::DRAVO_IMU:
    case view::DRAVO_NotCalibrated1:
    case view::DRAVO_NotCalibrated2:
      return new OutPutPlot;
    default:
      return standInMaker() ? standInMaker()(number) : nullptr;
  }
}

void Q_ViewCenter::setStandInMaker(ViewMaker maker) { standInMaker() = std::move(maker); }

Q_ViewCenter::Q_ViewCenter(QMdiArea* area, QObject* parent, ViewMaker maker)
    : QObject(parent), area(area), maker(std::move(maker)) {}

// The MDI area owns the sub-windows and each sub-window its view.
Q_ViewCenter::~Q_ViewCenter() = default;

void Q_ViewCenter::create(Q_ViewCenter::view number) {
  const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
  const ViewEntry* entry = findViewEntry(static_cast<int>(number));
  if (entry == nullptr) return;
  QWidget* widget = maker(number);
  if (widget == nullptr) return;

  // The view's title is given last; the sub-window takes it over then. A sub-window carrying a title elides it
  // to its bar's width, shaping the text anew, at every measure of it: thousands while the views are set up.
  const QString title = entry->title == nullptr ? widget->windowTitle()
                        : entry->plainTitle     ? QString::fromLatin1(entry->title)
                                                : QCoreApplication::translate("Q_ViewCenter", entry->title);
  widget->setWindowTitle(QString());
  auto* subWindow = new ViewSubWindow;
  subWindow->holdView(widget);
  subWindow->setAttribute(Qt::WA_DeleteOnClose, false);
  if (entry->icon != nullptr) subWindow->setWindowIcon(iconOnFirstUse(QString::fromLatin1(entry->icon)));
  if (entry->withoutMaximise) {
    subWindow->setWindowFlags((subWindow->windowFlags() & ~Qt::WindowMaximizeButtonHint) |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  }
  area->addSubWindow(subWindow);
  registry.insert(entry->number, subWindow);
  const int offset = scaled(entry->offset, ratio);
  subWindow->setGeometry(offset, offset, scaled(entry->width, ratio), scaled(entry->height, ratio));
  subWindow->hide();
  widget->setWindowTitle(title);
}

void Q_ViewCenter::remove(Q_ViewCenter::view number) { registry.remove(static_cast<int>(number)); }

bool Q_ViewCenter::isExist(Q_ViewCenter::view number) { return registry.contains(static_cast<int>(number)); }

bool Q_ViewCenter::isEnable(Q_ViewCenter::view number) {
  QMdiSubWindow* subWindow = get(number);
  return subWindow != nullptr && subWindow->isEnabled();
}

void Q_ViewCenter::enable(Q_ViewCenter::view number, bool on) {
  if (QMdiSubWindow* subWindow = get(number)) subWindow->setEnabled(on);
}

bool Q_ViewCenter::isHide(Q_ViewCenter::view number) {
  QMdiSubWindow* subWindow = get(number);
  return subWindow != nullptr && subWindow->isHidden();
}

void Q_ViewCenter::hide(Q_ViewCenter::view number, bool hidden) {
  if (QMdiSubWindow* subWindow = get(number)) subWindow->setHidden(hidden);
}

QMdiSubWindow* Q_ViewCenter::get(Q_ViewCenter::view number) { return registry.value(static_cast<int>(number)); }

QMdiSubWindow* Q_ViewCenter::get(Q_ViewCenter::view number, bool create) {
  if (create && !isExist(number)) this->create(number);
  return get(number);
}
