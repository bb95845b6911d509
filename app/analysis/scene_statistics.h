// The epoch results of a run cut into the scenes of the scene file and summed per scene, system, satellite and
// frequency slot, with the run's data rate and the enabled limits applied.
#pragma once

#include "analysis_run.h"
#include "analysis_records.h"

#include <string>
#include <vector>

inline constexpr double kCarrierFactors[nolvex::kFreqSlots] = {190.0, 240.0, 120.0};  // carrier residual scale

// The data rate in Hz from the first pair of neighbours at most about a second apart; 0 when no pair gives one
// (fewer than two epochs, equal times, only longer gaps). diff receives the interval of the pair used.
uint16_t dataRate(const nolvex::SQcResultList& list, double* diff);

// The scene's window bound on the UTC calendar date of w: the text's digit pairs replace the last fields of
// w's calendar epoch. False (no window) for a text that, blanks removed, is empty, of odd length, longer than
// ten digits or not all digits.
bool sceneTime(const std::string& text, double w, double* out);

// Reports every scene that received epochs, once, through onScene.
void sceneStatistics(const std::vector<dv::scene_jsons>& scenes, const dv::rtcm_stas_limits& limits,
                     const nolvex::SQcResultList& list, const dv::SceneCallback& onScene);
