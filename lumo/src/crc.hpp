// Checksums shared inside lumo (the exported ones are declared in lumo_base.h): the positioning core's.
#pragma once

#include "rtkcore/checksums.hpp"

namespace lumo {

using rtkcore::crc32p4;
using rtkcore::crc32p4_final;
using rtkcore::crc32p4_update;
using rtkcore::kCrc32P4Init;

}  // namespace lumo
