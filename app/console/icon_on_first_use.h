// Icons read from their picture file when first drawn or measured. A file added to an icon is decoded (or, for
// SVG, parsed) at once, which a view made at start and shown only when asked need not pay for yet.
#pragma once

class QIcon;
class QString;

// The icon QIcon(QPixmap(file)) gives, its file read and decoded on the icon's first use.
QIcon iconOnFirstUse(const QString& file);
// The icon QIcon(file) gives (scalable for SVG), its file read on the icon's first use.
QIcon fileIconOnFirstUse(const QString& file);
