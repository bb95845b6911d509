// rtkcore: the arithmetic and tables of the positioning base, written once for two users.
//
// lumo wraps it as its exported LUMO_ functions (lumo/lumortklib/*.cpp); DRAVO2's quality-check toolkit
// (app/qc) compiles the same core into the program and wraps it as its own plain-named routines. The core
// is a static library of hidden symbols (target lumo_rtkcore, namespace rtkcore): it holds no process-wide
// state, allocates nothing, reads no clock offset, reports nothing and never ends the process. Everything
// the two users do differently stays in their wrappers:
//
// - Time (time.hpp): the templates take any time record with members `time` (whole seconds; its integer type
//   sets the arithmetic) and `sec` (double fraction). lumo passes LUMO_TIME_S (int64_t seconds); a record
//   with uint32_t seconds gets 32-bit wrapping sums and differences taken as signed 32-bit values, so its
//   wrapper is one line:   gtime timeadd(gtime t, double s) { return rtkcore::timeadd(t, s); }
//   The leap-second table is an argument (kLeapSeconds, or the user's writable copy of it); an override of
//   the table stays in the wrapper. The clock offset too: now = clock_time<T>(offset) (clock.hpp);
//   adjust_week() takes the current week the wrapper computed.
// - Satellite numbering (numbering.hpp): satno/satsys/satno2id/satid2no take a Numbering, a table of
//   systems with their PRN and satellite-number ranges. lumo's has 231 satellites with SBAS and LEO; a
//   182-satellite numbering lists GPS to NavIC only. satsys gives 0 for an invalid number (lumo's wrapper
//   turns that into -1).
// - Codes, frequencies, frequency indices, code priorities and MSM signal tables (signal_tables.hpp, used
//   by signals.hpp), URA and SISA values (accuracy.hpp) and the leap seconds (time.hpp): constexpr data.
//   getcodepri takes the priority table, so a user with a writable copy passes that.
// - Matrices and estimation (matrix.hpp): routines that need scratch memory take `work` and `iwork` arrays
//   sized by the matching *_work() function (matinv takes its three scratch arrays by name), or a
//   WorkAllocator that gives them. HeapMatrices<malloc, calloc, free, fail> makes the matrices and the
//   WorkAllocator of a user's heap with its own failure policy (lumo prints and exits with -9; the toolkit
//   reports through its hook and gets null, so the routines return -1 with their outputs untouched).
// - Geometry (geometry.hpp): plain functions over doubles. dops considers every direction it is given:
//   the wrapper caps the count (lumo 231).
// - Text, paths and programs (text.hpp, paths.hpp, programs.hpp): str2num and the number scanner; reppath
//   (a template over the time record); expath, execcmd and uncompress without a shell.
// - Orbits and clocks (orbit.hpp, ephemeris_selection.hpp): Kepler (GPS, Galileo, QZSS, BeiDou with its GEO
//   frame, NavIC, almanacs), GLONASS and SBAS ephemerides as templates over the caller's records, taking the
//   seconds from toe and toc so the time record stays the caller's; accuracy variances; the selection windows,
//   Galileo data sources and nearest-toe rule (select_ephemeris, Nearest, and choose_ephemerides for a set of
//   satellites in one pass). The selection settings stay the caller's, and so does the treatment of Galileo
//   ephemerides whose toe is at or after the time. eph_position reports a Kepler iteration that does not
//   converge through an optional flag, for a user that says so.
// - Atmosphere (atmosphere.hpp): Klobuchar with the caller's default coefficients, the single-layer mapping,
//   Saastamoinen, Niell and RTCA DO-229; day_of_year over any time record.
// - Sun, moon and tides (sun_moon.hpp, tide.hpp): low-precision sun and moon, gmst (utc2gmst over a modified
//   Julian date, see modified_julian_date), solid earth tide, ocean loading and pole tide.
// - Earth rotation and ocean loading files (earth_rotation.hpp, ocean_loading_file.hpp): the ERP file read
//   through the caller's resize and release functions, the ERP values at an instant (geterp), the BLQ file.
//
// - Bit fields and checksums (bits.hpp, checksums.hpp): big-endian bit fields with their checked forms, and
//   CRC-24Q, CRC-32 (table-driven and bit by bit) and CRC-32P4.
//
// To use it, link the CMake target lumo_rtkcore (lumo/lumortklib/rtkcore/CMakeLists.txt); its include folder
// is lumo/lumortklib, so includes read "rtkcore/time.hpp". Include what you use, or this header for all.
#pragma once

#include "rtkcore/accuracy.hpp"
#include "rtkcore/atmosphere.hpp"
#include "rtkcore/bits.hpp"
#include "rtkcore/checksums.hpp"
#include "rtkcore/clock.hpp"
#include "rtkcore/earth_rotation.hpp"
#include "rtkcore/ephemeris_selection.hpp"
#include "rtkcore/geometry.hpp"
#include "rtkcore/matrix.hpp"
#include "rtkcore/numbering.hpp"
#include "rtkcore/ocean_loading_file.hpp"
#include "rtkcore/orbit.hpp"
#include "rtkcore/paths.hpp"
#include "rtkcore/programs.hpp"
#include "rtkcore/signal_tables.hpp"
#include "rtkcore/signals.hpp"
#include "rtkcore/sun_moon.hpp"
#include "rtkcore/text.hpp"
#include "rtkcore/tide.hpp"
#include "rtkcore/time.hpp"
