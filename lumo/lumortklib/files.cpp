// lumo's paths, wild cards and external programs: the core's safe forms with the library's path size.
#include "lumo_rtk_files.h"
#include "rtkcore/paths.hpp"
#include "rtkcore/programs.hpp"

static_assert(LUMO_PATH_SIZE == rtkcore::kPathSize && LUMO_PATH_SIZE == rtkcore::kMaxCommandLine + 1,
              "one path size");

extern "C" {

int LUMO_reppath(const char* path, char* rpath, LUMO_TIME_S time, const char* rov, const char* base) {
  return path && rpath ? rtkcore::reppath(path, rpath, LUMO_PATH_SIZE, time, rov, base) : -1;
}

int LUMO_expath(const char* path, char* paths[], int nmax) {
  return path && paths ? rtkcore::expath(path, paths, nmax, LUMO_PATH_SIZE) : 0;
}

int LUMO_execcmd(const char* cmd) { return cmd ? rtkcore::execcmd(cmd) : -1; }

int LUMO_rtk_uncompress(const char* file, char* uncfile) {
  return file && uncfile ? rtkcore::uncompress(file, uncfile, LUMO_PATH_SIZE) : -1;
}

}  // extern "C"
