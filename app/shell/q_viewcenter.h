// Registry of the views of the main window's MDI area: builds a view from its number, wraps it in its own
// sub-window sized for the screen, adds it hidden and hands the sub-window out by number. Closing a
// sub-window only hides it, so a registered sub-window lives as long as the MDI area.
#pragma once

#include <QMap>
#include <QObject>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

class Q_ViewCenter : public QObject {
  Q_OBJECT

 public:
  // 20 names no view.
  enum class view {
    DRAVO_COM = 0,
    DRAVO_SKY = 1,
    DRAVO_SKY_2 = 2,
    DRAVO_MAP = 3,
    DRAVO_SIG = 4,
    DRAVO_SIG_2 = 5,
    DRAVO_COOCON = 6,
    DRAVO_DVLOG = 7,
    DRAVO_DVLOG_2 = 8,
    DRAVO_Deviation = 9,
    DRAVO_RTCM_Analysis = 10,
    DRAVO_Data_view = 11,
    DRAVO_PREFERENCES = 12,
    DRAVO_CONVERTKML = 13,
    DRAVO_NTRIPCLIENT = 14,
    DRAVO_CONFIGVIEW = 15,
    DRAVO_Dashboard = 16,
    DRAVO_Dashboard_2 = 17,
    DRAVO_Caster = 18,
    DRAVO_Server = 19,
    DRAVO_IMU = 21,
    DRAVO_NotCalibrated1 = 22,
    DRAVO_NotCalibrated2 = 23,
    DRAVO_FLASHTOOL = 24,
    DRAVO_ModInfo = 25,
  };
  Q_ENUM(view)

  // Builds the widget of a view without a parent; null when the program has no window of that kind.
  using ViewMaker = std::function<QWidget*(view)>;
  // The windows of this program, by number.
  static QWidget* makeProgramView(view number);
  // Builds the views the program has no window class for yet (tests give titled stand-ins); none by default.
  static void setStandInMaker(ViewMaker maker);

  Q_ViewCenter(QMdiArea* area, QObject* parent, ViewMaker maker = makeProgramView);
  ~Q_ViewCenter() override;

 public slots:
  void create(Q_ViewCenter::view number);
  // Forgets the sub-window; it and its view stay in the MDI area.
  void remove(Q_ViewCenter::view number);
  bool isExist(Q_ViewCenter::view number);
  bool isEnable(Q_ViewCenter::view number);
  void enable(Q_ViewCenter::view number, bool on);
  bool isHide(Q_ViewCenter::view number);
  void hide(Q_ViewCenter::view number, bool hidden);
  QMdiSubWindow* get(Q_ViewCenter::view number);
  // With `create`, builds a missing view first.
  QMdiSubWindow* get(Q_ViewCenter::view number, bool create);

 private:
  QMap<int, QMdiSubWindow*> registry;
  QMdiArea* area;
  ViewMaker maker;
};
