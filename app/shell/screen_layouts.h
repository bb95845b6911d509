// The predefined window layouts: which group of the built-in layout file each supported screen configuration
// and Layout action reads, and the keys that remember the first start on a screen.
#pragma once

#include <QByteArray>
#include <QString>

// A screen as the layouts see it: the primary screen's size and its scale in percent.
struct ScreenConfig {
  int width = 0;
  int height = 0;
  int scale = 0;
};

constexpr int kLayoutCount = 3;

// The built-in layout file and its analysis layout.
extern const char* const kLayoutFile;
extern const char* const kAnalysisLayoutGroup;
// The user's layout in the settings file.
extern const char* const kUserLayoutGroup;

// Whether a saved widget geometry is whole: the widgets restore a cut-off one without complaint.
bool isWholeGeometry(const QByteArray& geometry);
// Scale in percent from the screen's logical dots per inch, truncated.
int screenScalePercent(double logicalDpi);
bool isSupportedResolution(const ScreenConfig& screen);
bool isSupportedScale(const ScreenConfig& screen);
// Group of Layout `layout` (1 to 3) on `screen`; empty when the screen matches no row.
QString layoutGroupFor(const ScreenConfig& screen, int layout);
// Settings key that records that Layout 1 was applied on `screen`; empty for an unsupported configuration.
QString firstStartKeyFor(const ScreenConfig& screen);
