// One RINEX file read from an open stream: header, then the body its type names.
#pragma once

#include "lumo_rtk.h"
#include "rinex_obs.hpp"

#include <cstdio>

namespace lumo::rinex {

struct StreamRequest {
  ObsWindow window;
  const char* opt;
  bool clock;  // read as a clock file: only clock files are then accepted, else only the others
  int index;   // receiver number of an observation file, file index of a clock file
  LUMO_OBS_S* obs;
  LUMO_NAV_S* nav;
  LUMO_STA_S* sta;
  const char* export_name;  // named in the debug hook's reports
};

// The body's result (0 also for a file without a valid header or of the wrong kind); stores the file type.
int readrnxfp(std::FILE* fp, const StreamRequest& request, char* type);

}  // namespace lumo::rinex
