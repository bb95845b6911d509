// The quality check of one paired epoch: both stations' epochs and the rover's ephemerides in the engine's
// records, one engine call, its per-satellite results kept as one epoch result. The object keeps the lock
// history of both stations' signals across the epochs of a run.
#pragma once

#include "analysis_records.h"
#include "qc_records.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nolvex {

inline constexpr int kModeZeroBaseline = 0, kModeReference = 1;
inline constexpr int kStationRover = 1, kStationBase = 2;

class CQcAlgEpoch {
 public:
  // Starts the engine's run with its output (the .qc file) at outputPath.
  explicit CQcAlgEpoch(const std::string& outputPath);
  ~CQcAlgEpoch();
  CQcAlgEpoch(const CQcAlgEpoch&) = delete;
  CQcAlgEpoch& operator=(const CQcAlgEpoch&) = delete;

  // Rover against the reference position (the truth); nothing is computed without one. -1 when the rover epoch
  // has no satellite, else 0.
  int runEpochQc(const SObsData& base, const SObsData& rover, const SNavData& nav, const double* referencePos,
                 SQcDynamicDataEpoch& out);
  // Rover and base as a zero baseline.
  int runZeroBaselineQc(const SObsData& base, const SObsData& rover, const SNavData& nav, SQcDynamicDataEpoch& out);

  // The entries of one system's block (GPS 1, Galileo 8, QZSS 16, BDS 32, NavIC 64) into out.systems.
  void collectSystemResult(int system, const qc_result_block& block, SQcDynamicDataEpoch& out) const;
  // The loss-of-lock indicator of one signal (key: satellite number, signal id); station 1 rover, 2 base. The
  // lock time is that of the MSM kind that delivered the signal; a key whose kind changes starts afresh.
  uint8_t lossOfLock(int mode, int station, std::pair<uint16_t, uint8_t> key, const SObsSig& signal,
                     uint8_t msmKind);
  // One station's epoch as engine records, appended to out (one per satellite of the numbering).
  void convertObs(int mode, int station, const SObsData& epoch, std::vector<obs_record>& out);
  // The navigation set as 182 engine ephemerides, entry i for satellite number i + 1.
  static void convertNav(const SNavData& nav, std::vector<eph>& out);

 private:
  struct LockEntry {
    uint16_t lock;
    uint8_t indicator;
    uint8_t kind;
  };
  using LockTable = std::map<std::pair<uint16_t, uint8_t>, LockEntry>;

  int run(int mode, const SObsData& base, const SObsData& rover, const SNavData& nav, const double* basePos,
          const double* referencePos, SQcDynamicDataEpoch& out);

  double epochTime = 0;
  LockTable baseLocks, roverLocks;
  std::unique_ptr<qc_result_block> result;
};

}  // namespace nolvex

// The epoch callbacks of the two analysis types: a result with at least one system goes to the list.
void qcDynamicEpoch(nolvex::SNavData* nav, nolvex::SObsData* rover, nolvex::SObsData* base, dv::nmea_truth_s* truth,
                    nolvex::CQcAlgEpoch& check, nolvex::SQcResultList& list);
void qcZeroBaselineEpoch(nolvex::SNavData* nav, nolvex::SObsData* rover, nolvex::SObsData* base,
                         nolvex::CQcAlgEpoch& check, nolvex::SQcResultList& list);
