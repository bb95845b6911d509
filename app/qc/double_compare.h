// Comparisons of doubles with an absolute tolerance of one machine epsilon (so for values the size of carrier
// frequencies they are exact comparisons).
#pragma once

bool isEqualDouble(double a, double b);
bool isZeroDouble(double x);
