#include "engine_messages.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace lumo::engine {
namespace {

constexpr int kTimeOfDayOffset = 11;  // "hh:mm:ss.ss" within "yyyy/mm/dd hh:mm:ss.ss"
constexpr int kErrTimeDecimals = 2;

}  // namespace

void error_message(LUMO_RTK_S* rtk, const char* format, ...) {
  char time[LUMO_TIME_STR_SIZE];
  LUMO_time2str(rtk->sol.time, time, kErrTimeDecimals);
  char text[LUMO_ERRMSG_MAX + 1];
  int length = std::snprintf(text, sizeof text, "%s: ", time + kTimeOfDayOffset);
  if (length < 0) return;
  if (length < LUMO_ERRMSG_MAX) {
    va_list args;
    va_start(args, format);
    const int more = std::vsnprintf(text + length, sizeof text - length, format, args);
    va_end(args);
    if (more > 0) length += more;
  }
  if (length > LUMO_ERRMSG_MAX) length = LUMO_ERRMSG_MAX;
  const int room = LUMO_ERRBUF_SIZE - rtk->err_len;
  if (length > room) length = room;
  if (length <= 0) return;
  std::memcpy(rtk->err_buf + rtk->err_len, text, static_cast<size_t>(length));
  rtk->err_len += length;
}

}  // namespace lumo::engine
