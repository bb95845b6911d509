// The steps that the rover-against-reference check and the zero-baseline check
// share: slot tables of the two receivers, their geometry, the
// double-difference blocks per system, observable and band slot, and the
// reference and residual lines with the per-satellite results.
#pragma once

#include "qc_records.h"
#include "qc_trace.h"

namespace qc_dd {

inline constexpr int kCarrier = 0, kPseudorange = 1,
                     kDoppler = 2;       // observable index of dd_work
using ::kTraceLevel;
inline constexpr double kRadToDeg = 57.29577951308232;

// The records (with their states from `first`) into a cleared table: healthy
// satellites with a slot; a later record of a satellite overwrites an earlier
// one. With `rates`, the range rates from the Doppler values.
void fill_slot_table(const obs_record* obs, int n, const sat_states* states, int first, bool rates, slot_table& table);
// Range, direction and elevation mask of every slot as seen from `position` (a
// zero position leaves the table as it is); with `troposphere` also the slant
// delay and the modelled range.
void slot_geometry(const double* position, bool troposphere, slot_table& table);
// Index in kQcSlotSystemTable of a slot number 1-155.
int system_of_slot(int slot);
// Carrier wavelength (m) of a band slot of a system of kQcSlotSystemTable.
double band_wavelength(int system, int band);

// The double differences of one observable in one band of one system: reference
// by rover elevation (the lower PRN on ties); with `modelled`, the difference
// of the modelled ranges is taken off (scaled to cycles for the carrier). A
// block with fewer than two satellites or without a reference is cleared.
void pr_double_differences(const slot_table& rover, const slot_table& base, int system, int band, bool modelled,
                           dd_work& work);
void doppler_double_differences(const slot_table& rover, const slot_table& base, int system, int band, dd_work& work);
// The carrier reference prefers a rover SNR above 38 dB-Hz with LLI 0, else the
// highest satellite.
void select_carrier_reference(const slot_table& rover, const slot_table& base, int system, int band, dd_work& work);
void carrier_double_differences(const slot_table& rover, const slot_table& base, int system, int band, bool modelled,
                                dd_work& work);

// The lines of an epoch: per observable, the five REF lines, then each system's
// three bands of residuals (and their results), in the order given.
void write_epoch_lines(const dd_work& work, const slot_table& rover, gtime time, const int* observables, int count,
                       qc_result_block* result);

// GPS, Galileo, ... slot of the system's PRN (1-based).
inline const sat_slot& slot_of(const slot_table& table, int system, int prn) {
  return table.entries[kQcSlotSystemTable[system].slot_base + prn - 1];
}

}  // namespace qc_dd
