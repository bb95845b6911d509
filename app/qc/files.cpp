// The toolkit's Earth rotation and ocean loading files, paths, programs, text columns, bit fields and
// checksums: the shared core's routines.
#include "qc_files.h"

#include "core_forward.h"
#include "qc_memory.h"
#include "qc_time.h"

#include "rtkcore/bits.hpp"
#include "rtkcore/checksums.hpp"
#include "rtkcore/earth_rotation.hpp"
#include "rtkcore/ocean_loading_file.hpp"
#include "rtkcore/paths.hpp"
#include "rtkcore/programs.hpp"
#include "rtkcore/sun_moon.hpp"
#include "rtkcore/text.hpp"

static_assert(kQcPathSize == rtkcore::kPathSize && kQcPathSize == rtkcore::kMaxCommandLine + 1, "one path size");
static_assert(kQcOceanLoadingValues == rtkcore::kOceanLoadingValues, "one BLQ record");

// The core's routines as they are: {result, name, core routine, result for a null pointer, parameters,
// arguments}.
#define QC_CORE_FILES(X)                                                                                         \
  X(int, readblq, read_blq_file, 0, (const char* file, const char* sta, double* odisp), (file, sta, odisp))     \
  X(int, expath, expath, 0, (const char* path, char* paths[], int nmax), (path, paths, nmax, kQcPathSize))      \
  X(int, execcmd, execcmd, -1, (const char* cmd), (cmd))                                                         \
  X(int, rtk_uncompress, uncompress, -1, (const char* file, char* uncfile), (file, uncfile, kQcPathSize))       \
  X(double, str2num, str2num, 0.0, (const char* s, int i, int n), (s, i, n))                                    \
  X(uint32_t, getbitu, getbitu, 0, (const uint8_t* buff, int pos, int len), (buff, pos, len))                   \
  X(int32_t, getbits, getbits, 0, (const uint8_t* buff, int pos, int len), (buff, pos, len))                    \
  X(void, setbitu, setbitu, void(), (uint8_t* buff, int pos, int len, uint32_t data), (buff, pos, len, data))   \
  X(void, setbits, setbits, void(), (uint8_t* buff, int pos, int len, int32_t data), (buff, pos, len, data))    \
  X(uint32_t, rtk_crc24q, crc24q, 0, (const uint8_t* buff, int len), (buff, len))                               \
  X(uint32_t, rtk_crc32, crc32_bitwise, 0, (const uint8_t* buff, int len), (buff, len))

extern "C" {

int readerp(const char* file, erp_data* erp) {
  return file && erp ? rtkcore::read_erp_file(file, erp, nv_realloc, nv_free) : 0;
}

int geterp(const erp_data* erp, gtime time, double* erpv) {
  return erpv ? rtkcore::erp_values(erp, rtkcore::modified_julian_date(gpst2utc(time)), erpv) : 0;
}

QC_CORE_FILES(QC_FORWARD)

// The names may be null (no replacement).
int reppath(const char* path, char* rpath, gtime time, const char* rov, const char* base) {
  return path && rpath ? rtkcore::reppath(path, rpath, kQcPathSize, time, rov, base) : -1;
}

}  // extern "C"
