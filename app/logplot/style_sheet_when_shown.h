// A style sheet set on a widget reaches every widget below it, each of which the style then matches against
// it: for a large panel hidden at start that work is done when the panel is first shown, before it is drawn.
#pragma once

#include <QString>

class QWidget;

void setStyleSheetWhenFirstShown(QWidget* widget, const QString& sheet);
