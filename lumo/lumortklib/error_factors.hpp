// Weights every stage of the engine gives its measurements alike.
#pragma once

namespace lumo::engine {

inline constexpr double kSnrUnit = 0.001;      // dB-Hz per unit of an observation's signal strength
inline constexpr double kFactorGlonass = 1.5;  // error factors against GPS
inline constexpr double kFactorSbas = 3.0;

}  // namespace lumo::engine
