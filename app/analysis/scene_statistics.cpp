#include "scene_statistics.h"

#include "qc_log.h"
#include "qc_seconds.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {

constexpr double kMsPerSecond = 1000.0;
constexpr long kRateMask = 0xFFFF;
constexpr std::size_t kMaxSceneDigits = 10;  // month, day, hour, minute, second
constexpr int kCalendarFields = 6;
constexpr double kSnrFloor = 1e-4;

struct SceneWork {
  std::vector<nolvex::SQcDynamicDataEpoch> epochs;
  bool reported = false;
};

void addValue(double value, double& sum, int32_t& count, std::vector<double>& values) {
  sum += value;
  ++count;
  values.push_back(value);
}

void takeSlot(dv::sqc_freq_acc_s& acc, const nolvex::SQcFreqResult& r, int slot, const dv::rtcm_stas_limits& limits) {
  ++acc.epochs;
  if (!(r.snr > kSnrFloor) || (limits.snr_enable && r.snr < limits.snr_min)) return;
  if (r.slip == 0 && (!limits.carrier_residual_enable ||
                      std::fabs(r.cpResidual) <= std::fabs(limits.carrier_residual_max))) {
    addValue(std::fabs(r.cpResidual) * kCarrierFactors[slot], acc.cp_sum, acc.cp_count, acc.cp_values);
  }
  if (!(limits.pseudo_residual_enable && std::fabs(r.prResidual) > std::fabs(limits.pseudo_residual_max))) {
    addValue(std::fabs(r.prResidual), acc.pr_sum, acc.pr_count, acc.pr_values);
  }
  addValue(std::fabs(r.prFourthDiff), acc.pr4_sum, acc.pr4_count, acc.pr4_values);
  addValue(std::fabs(r.gfSecondDiff), acc.gf_sum, acc.gf_count, acc.gf_values);
  addValue(std::fabs(r.dopplerResidual), acc.dop_sum, acc.dop_count, acc.dop_values);
  acc.snr_sum += r.snr;
  ++acc.snr_count;
  if (r.slip != 0) ++acc.slip_count;
}

dv::sqc_dyn_qa_stat_s statistics(const std::vector<nolvex::SQcDynamicDataEpoch>& epochs, double last, uint16_t rate,
                                 const dv::rtcm_stas_limits& limits) {
  dv::sqc_dyn_qa_stat_s stat;
  stat.first_time = gpst2utc_sec(epochs.front().time);
  stat.last_time = last;
  stat.rate_hz = rate;
  stat.expected_epochs = static_cast<int32_t>((stat.last_time - stat.first_time + 1.0) * rate);
  for (const nolvex::SQcDynamicDataEpoch& epoch : epochs) {
    const double u = gpst2utc_sec(epoch.time);
    for (const auto& [system, sats] : epoch.systems) {
      for (const auto& [prn, r] : sats) {
        if ((limits.azimuth_enable && r.azimuth < limits.azimuth_min) ||
            (limits.elevation_enable && r.elevation < limits.elevation_min)) {
          continue;
        }
        auto& bySat = stat.systems[system];
        auto found = bySat.find(prn);
        if (found == bySat.end()) {
          found = bySat.emplace(prn, dv::sqc_sat_acc{}).first;
          for (dv::sqc_freq_acc_s& acc : found->second) acc.first_seen = u;
        }
        for (int slot = 0; slot < nolvex::kFreqSlots; ++slot) {
          dv::sqc_freq_acc_s& acc = found->second[slot];
          acc.last_seen = u;
          takeSlot(acc, r.freq[slot], slot, limits);
        }
      }
    }
  }
  return stat;
}

}  // namespace

uint16_t dataRate(const nolvex::SQcResultList& list, double* diff) {
  *diff = 0;
  for (auto it = list.begin(); it != list.end() && std::next(it) != list.end(); ++it) {
    const double interval = std::next(it)->time - it->time;
    const long ms = std::lround(interval * kMsPerSecond);
    if (ms <= 0) continue;
    *diff = interval;
    const long rate = static_cast<long>(kMsPerSecond) / ms;
    if ((rate & kRateMask) != 0) return static_cast<uint16_t>(rate);
  }
  return 0;
}

bool sceneTime(const std::string& text, double w, double* out) {
  std::string digits;
  for (const char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    if (c < '0' || c > '9') return false;
    digits.push_back(c);
  }
  if (digits.empty() || digits.size() % 2 != 0 || digits.size() > kMaxSceneDigits) return false;
  double ep[kCalendarFields];
  sec2epoch(w, ep);
  const int groups = static_cast<int>(digits.size() / 2);
  split_base100(std::atof(digits.c_str()), ep + kCalendarFields - groups, groups);
  *out = epoch2sec(ep);
  return true;
}

void sceneStatistics(const std::vector<dv::scene_jsons>& scenes, const dv::rtcm_stas_limits& limits,
                     const nolvex::SQcResultList& list, const dv::SceneCallback& onScene) {
  double diff = 0;
  const uint16_t rate = dataRate(list, &diff);
  qcLog(kQcInfo, "\r\n");
  qcLog(kQcInfo, "hz:%d diff:%f\r\n", rate, diff);
  std::vector<SceneWork> work(scenes.size());
  for (auto it = list.begin(); it != list.end(); ++it) {
    const double w = gpst2utc_sec(it->time);
    const auto next = std::next(it);
    for (std::size_t s = 0; s < scenes.size(); ++s) {
      SceneWork& scene = work[s];
      if (scene.reported) {
        std::vector<nolvex::SQcDynamicDataEpoch>().swap(scene.epochs);
        continue;
      }
      double start = 0, end = 0;
      if (!sceneTime(scenes[s].begin_time, w, &start) || !sceneTime(scenes[s].end_time, w, &end)) continue;
      if (w < start || w > end) continue;
      scene.epochs.push_back(*it);
      if (next != list.end() && gpst2utc_sec(next->time) <= end) continue;
      dv::scene_jsons reported = scenes[s];
      reported.begin = start;
      reported.end = end;
      if (onScene) onScene(std::move(reported), statistics(scene.epochs, w, rate, limits));
      scene.reported = true;
    }
  }
}
