#include "gnss_systems.h"

#include <QIcon>
#include <QString>
#include <array>

#include "icon_on_first_use.h"

namespace gnss {

namespace {

struct Pictures {
  int system;
  const char* badge;
  const char* bar;
};

constexpr Pictures kPictures[kSystemCount] = {
    {kGps, ":/images/DM_USA_Cycle.png", ":/images/longUSA.jpg"},
    {kSbas, ":/images/DM_SBAS_Cycle.png", ":/images/longSBAS.jpg"},
    {kGlonass, ":/images/DM_Russian_Cycle.png", ":/images/longRussia.jpg"},
    {kGalileo, ":/images/DM_Europe_Cycle.png", ":/images/longEurope.jpg"},
    {kQzss, ":/images/DM_JAPAN_Cycle.png", ":/images/longJapan.jpg"},
    {kBds, ":/images/DM_China_Cycle.png", ":/images/longChina.jpg"},
    {kNavic, ":/images/DM_INDIAN_Cycle.png", ":/images/longIndia.jpg"},
};

const Pictures* picturesOf(int system) {
  for (const Pictures& pictures : kPictures) {
    if (pictures.system == system) return &pictures;
  }
  return nullptr;
}

}  // namespace

const char* badgeResource(int system) {
  const Pictures* pictures = picturesOf(system);
  return pictures != nullptr ? pictures->badge : nullptr;
}

const QIcon& badgeIcon(int system) {
  // Never freed: static pictures would otherwise be destroyed after the application object is gone. Read as
  // pixmaps when first drawn, the files are decoded once for these icons and the sky map's badges alike (the
  // pixmap cache).
  static const auto* const icons = [] {
    auto* badges = new std::array<QIcon, kSystemCount + 1>;
    for (int i = 0; i < kSystemCount; ++i) (*badges)[i] = iconOnFirstUse(QString::fromLatin1(kPictures[i].badge));
    return badges;
  }();
  const Pictures* pictures = picturesOf(system);
  return (*icons)[pictures != nullptr ? static_cast<int>(pictures - kPictures) : kSystemCount];
}

const char* barResource(int system) {
  const Pictures* pictures = picturesOf(system);
  return pictures != nullptr ? pictures->bar : nullptr;
}

}  // namespace gnss
