// Text coloured through the widget's palette. A style sheet on a widget gives it the style-sheet style: a parse,
// a rule cache and a far costlier polish, where a palette colour costs nothing.
#pragma once

class QColor;
class QWidget;

// Text, check mark and button text of `widget` in `colour`, in every state.
void colourText(QWidget* widget, const QColor& colour);
