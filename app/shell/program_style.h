// The program's style: the platform's own, except that it decodes each title-bar icon once for the run. Every
// view's sub-window asks for the same set for its system menu and title, and the platform style would decode
// it again for each.
#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

class ProgramStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;

 private:
  mutable QHash<int, QIcon> titleBarIcons;
};
