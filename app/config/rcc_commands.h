// The RCC commands of the configuration window: reading and writing one configuration word of the receiver
// through the proprietary RTCM 3 message 999, sub-type 2, each a pure function of the RCC page's values.
#pragma once

#include <QString>

#include "binary_command.h"

// The Response ID travels in 6 bits of its 10-bit field: the commands refuse any other.
constexpr int kRccLargestResponseId = 63;
constexpr const char* kRccResponseIdRefusal = "Response ID must be 0 to 63.";

struct RccValues {
  QString responseId;  // decimal; a text that is no number reads 0
  int configBlockEntry;
  int pageNumber;
  int continueEntry;
  int cdbWriteEntry;
  int pageMask;        // the one-bit mask of the chosen page bit
  QString configWord;  // hexadecimal, "0x" allowed; a text that is no 32-bit number reads 0
};

// The write: the RCC field block as the payload of one RTCM 3 frame.
BinaryCommand rccWrite(const RccValues& values);
// The read request: four fixed bytes, then the same field block moved six bits later behind the bits 011000.
// Its logged text has two blanks after the fixed bytes.
BinaryCommand rccRead(const RccValues& values);
