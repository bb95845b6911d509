// Classification of a proprietary sentence (PRVL, PSTM) by the name in its first field.
#pragma once

#include "debug.hpp"
#include "lumo_sentence_record.h"
#include "record_fields.hpp"
#include "sentence_fields.hpp"

#include <cstring>

namespace lumo {

inline constexpr const char* kSentenceTooLong = "%s returning LUMO_ERROR_E2LEN: sentence over length.\n";

// Copies the sentence into base (NUL-terminated) and sets base->id to the index of its name in `names`
// (NULL entries match nothing), -1 when none matches. A text that does not fit is not copied.
template <typename Base, size_t N>
int classify_sentence(Base* base, const char* text, uint16_t len, const char* const (&names)[N],
                      const char* export_name) {
  if (!base || !text) return fail(LUMO_ERROR_EPARM, kNullPointer, export_name);
  std::memset(base, 0, sizeof(*base));
  base->id = -1;
  if (len >= sizeof(base->text)) return fail(LUMO_ERROR_E2LEN, kSentenceTooLong, export_name);
  std::memcpy(base->text, text, len);
  base->len = len;
  const FieldText name = first_field(text, len);
  for (size_t id = 0; id < N; ++id) {
    if (names[id] && name.equals(names[id])) {
      base->id = static_cast<int>(id);
      break;
    }
  }
  return LUMO_OK;
}

}  // namespace lumo
