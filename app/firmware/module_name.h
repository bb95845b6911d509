// The model name as the child programs take it: "HX2T(BS)" is passed as "HX2TBS".
#pragma once

#include <QString>

QString moduleWithoutParentheses(QString module);
