// The constellations the live views know: their system codes (one bit each, as the satellite tables of an
// epoch carry them) and the pictures that stand for them.
#pragma once

class QIcon;

namespace gnss {

constexpr int kNone = 0;
constexpr int kGps = 1;
constexpr int kSbas = 2;
constexpr int kGlonass = 4;
constexpr int kGalileo = 8;
constexpr int kQzss = 16;
constexpr int kBds = 32;
constexpr int kNavic = 64;
// The combined multi-constellation talker of a GSV sentence: its satellites are placed by number.
constexpr int kCombined = 255;

constexpr int kSystemCount = 7;
constexpr int kSystems[kSystemCount] = {kGps, kSbas, kGlonass, kGalileo, kQzss, kBds, kNavic};

// The round badge of a constellation (":/images/DM_..._Cycle.png"); null for any other code.
const char* badgeResource(int system);
// The badge as an icon, decoded once for the whole run when first drawn and shared by every view that shows it;
// an empty icon for any other code.
const QIcon& badgeIcon(int system);
// The 24 x 1000 bar image of a constellation (":/images/long....jpg"); null for any other code.
const char* barResource(int system);

}  // namespace gnss
