#include "reply_meta_types.h"

void registerReplyMetaTypes() {
#define DRAVO_REGISTER_REPLY_POINTER(Record) qRegisterMetaType<Record*>(#Record "*");
  DRAVO_REPLY_RECORDS(DRAVO_REGISTER_REPLY_POINTER)
#undef DRAVO_REGISTER_REPLY_POINTER
}
