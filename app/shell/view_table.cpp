#include "view_table.h"

#include <QtGlobal>

namespace {

constexpr ViewEntry kViews[] = {
    {0, QT_TRANSLATE_NOOP("Q_ViewCenter", "Console"), false, ":/images/icon_console.svg", 553, 478, 0, false},
    {1, nullptr, false, nullptr, 400, 300, 0, false},
    {2, QT_TRANSLATE_NOOP("Q_ViewCenter", "Sky View 2"), false, nullptr, 400, 300, 50, false},
    {3, nullptr, false, nullptr, 600, 310, 0, false},
    {4, nullptr, false, nullptr, 1000, 390, 0, false},
    {5, QT_TRANSLATE_NOOP("Q_ViewCenter", "GNSS Signal View 2"), false, nullptr, 1000, 390, 50, false},
    {6, nullptr, false, nullptr, 660, 716, 0, false},
    {7, QT_TRANSLATE_NOOP("Q_ViewCenter", "GNSS Log"), false, nullptr, 1100, 450, 0, false},
    {8, QT_TRANSLATE_NOOP("Q_ViewCenter", "GNSS Log 2"), false, nullptr, 1100, 450, 50, false},
    {9, nullptr, false, nullptr, 390, 300, 50, false},
    {10, QT_TRANSLATE_NOOP("Q_ViewCenter", "RTCM Analysis"), false,
     ":/images/heroicons/24/outline/presentation-chart-line.svg", 570, 540, 0, false},
    {11, QT_TRANSLATE_NOOP("Q_ViewCenter", "Data View"), false, nullptr, 275, 445, 0, false},
    {12, nullptr, false, nullptr, 830, 390, 0, false},
    {13, nullptr, false, nullptr, 700, 400, 0, false},
    {14, nullptr, false, nullptr, 785, 640, 0, false},
    {15, nullptr, false, nullptr, 1365, 830, 50, false},
    {16, nullptr, false, nullptr, 847, 235, 0, true},
    {17, QT_TRANSLATE_NOOP("Q_ViewCenter", "Dashboard View 2"), false, nullptr, 847, 235, 50, true},
    {18, nullptr, false, ":/images/NtripCaster.png", 815, 312, 0, false},
    {19, nullptr, false, ":/images/NtripServer.png", 345, 435, 0, false},
    {21, nullptr, false, ":/images/lineChart.svg", 1200, 615, 0, false},
    {22, "IMU1 Raw Data", true, ":/images/IMU1.svg", 1200, 615, 30, false},
    {23, "IMU2 Raw Data", true, ":/images/IMU2.svg", 1200, 615, 60, false},
    {24, nullptr, false, nullptr, 620, 420, 40, false},
    {25, nullptr, false, nullptr, 680, 270, 100, false},
};

}  // namespace

const ViewEntry* findViewEntry(int number) {
  for (const ViewEntry& entry : kViews) {
    if (entry.number == number) return &entry;
  }
  return nullptr;
}
