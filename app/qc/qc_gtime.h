/* The quality-check engine's time record, plain C: whole seconds since
 * 1970-01-01 00:00:00 of its own scale in 32 bits (sums wrap, differences are
 * signed 32-bit values) and the fraction of a second. A record whose time is 0
 * is unset. */
#pragma once

#include <stdint.h>

struct gtime {
  uint32_t time;
  double sec;
};
typedef struct gtime gtime;
