#include "screen_layouts.h"

#include <cmath>
#include <iterator>

const char* const kLayoutFile = ":/Config/LayoutConfig.ini";
const char* const kAnalysisLayoutGroup = "ModeGeometry";
const char* const kUserLayoutGroup = "Geometry";

namespace {

constexpr double kBaseDpi = 96.0;
constexpr double kPercent = 100.0;
constexpr int kSupportedWidth = 1920;

struct LayoutRow {
  int width;
  int height;
  int scale;
  const char* groups[kLayoutCount];
};

constexpr LayoutRow kRows[] = {
    {1920, 1080, 100, {"UserGeometry", "RDGeometry", "RDTwoGeometry"}},
    {1920, 1080, 125, {"UserGeometry1", "RDGeometry1", "RDTwoGeometry1"}},
    {1920, 1080, 150,
     {"Geometry1920_1080_150_Layout1", "Geometry1920_1080_150_Layout2", "Geometry1920_1080_150_Layout3"}},
    {1920, 1200, 100,
     {"Geometry1920_1200_100_Layout1", "Geometry1920_1200_100_Layout2", "Geometry1920_1200_100_Layout3"}},
    {1920, 1200, 125,
     {"Geometry1920_1200_125_Layout1", "Geometry1920_1200_125_Layout2", "Geometry1920_1200_125_Layout3"}},
    {1920, 1200, 150,
     {"Geometry1920_1200_150_Layout1", "Geometry1920_1200_150_Layout2", "Geometry1920_1200_150_Layout3"}},
};

const LayoutRow* rowFor(const ScreenConfig& screen) {
  for (const LayoutRow& row : kRows) {
    if (row.width == screen.width && row.height == screen.height && row.scale == screen.scale) return &row;
  }
  return nullptr;
}

// A saved geometry: its mark, then its format version; the bytes each version holds.
constexpr quint32 kGeometryMagic = 0x1D9D0CB;
constexpr int kGeometryHeaderBytes = 6;
constexpr int kGeometryBytes[] = {0, 46, 50, 66};

}  // namespace

bool isWholeGeometry(const QByteArray& geometry) {
  if (geometry.size() < kGeometryHeaderBytes) return false;
  const auto byte = [&geometry](int i) { return static_cast<quint32>(static_cast<quint8>(geometry[i])); };
  const quint32 magic = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
  const quint32 major = byte(4) << 8 | byte(5);
  if (magic != kGeometryMagic || major == 0 || major >= std::size(kGeometryBytes)) return false;
  return geometry.size() >= kGeometryBytes[major];
}

int screenScalePercent(double logicalDpi) { return static_cast<int>(std::trunc(logicalDpi / kBaseDpi * kPercent)); }

bool isSupportedResolution(const ScreenConfig& screen) {
  for (const LayoutRow& row : kRows) {
    if (screen.width == kSupportedWidth && row.height == screen.height) return true;
  }
  return false;
}

bool isSupportedScale(const ScreenConfig& screen) {
  for (const LayoutRow& row : kRows) {
    if (row.scale == screen.scale) return true;
  }
  return false;
}

QString layoutGroupFor(const ScreenConfig& screen, int layout) {
  const LayoutRow* row = rowFor(screen);
  if (row == nullptr || layout < 1 || layout > kLayoutCount) return {};
  return QString::fromLatin1(row->groups[layout - 1]);
}

QString firstStartKeyFor(const ScreenConfig& screen) {
  if (rowFor(screen) == nullptr) return {};
  return QStringLiteral("Geometry/layout_%1_%2_%3").arg(screen.width).arg(screen.height).arg(screen.scale);
}
