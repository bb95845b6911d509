#include "module_name.h"

QString moduleWithoutParentheses(QString module) { return module.remove(QLatin1Char('(')).remove(QLatin1Char(')')); }
