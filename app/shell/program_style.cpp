#include "program_style.h"

// The title-bar icons depend on neither the widget nor, without an option, anything else.
QIcon ProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
  if (option != nullptr || icon > SP_TitleBarContextHelpButton) {
    return QProxyStyle::standardIcon(icon, option, widget);
  }
  auto kept = titleBarIcons.constFind(icon);
  if (kept == titleBarIcons.constEnd()) kept = titleBarIcons.insert(icon, QProxyStyle::standardIcon(icon, option, widget));
  return *kept;
}
