// The main window's menu, tool bar and window icons, each file read when the icon is first drawn.
#pragma once

class QWidget;
namespace Ui {
class MainWindow;
}

// Gives `window` and the actions and menus of its form their icons.
void setMainWindowIcons(QWidget* window, const Ui::MainWindow& ui);
