// Test helper: a made stream of RBX IMU samples of the three kinds the program tells apart (version 3; version 2
// of the first IMU; version 2 of IMU index 2), interleaved kind by kind with NMEA sentences that carry no time
// (so that a simulated receiver plays the stream at a steady byte rate). No recording of a real IMU is available:
// the values are sines about known means, one full period every kPeriod samples, each kind with its own offsets,
// and every sample has its own time stamp. The version-3 stamps have their top bit set, as a module's free-running
// counter may.
#pragma once

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "nmea_sentence.hpp"
#include "rbx_frames.hpp"

namespace rbx_imu_stream {

constexpr uint8_t kSensorClass = 0x10;
constexpr uint8_t kImuSampleId = 0x01;
constexpr uint8_t kVersionSingle = 3;
constexpr uint8_t kVersionIndexed = 2;
constexpr int kPeriod = 50;                   // samples per sine period
constexpr uint64_t kStampStep = 5000;         // microseconds between samples: 200 Hz
constexpr uint64_t kTopBit = 1ull << 63;
constexpr int kSamplesPerSentence = 20;       // an NMEA sentence after every 20 samples of each kind
constexpr double kFullTurn = 2 * 3.14159265358979323846;

enum Kind { Single, FirstOfTwo, SecondOfTwo, kKinds };

// Version 3 without an index byte; version 2 with its index byte.
inline bool indexed(const LUMO_RBX_SEN_IMU& s) { return s.version == kVersionIndexed; }

template <typename T>
void append_le(Bytes& out, T value) {
  uint8_t bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out.insert(out.end(), bytes, bytes + sizeof value);
}

// The payload: version, the IMU index (when `with_index`), stamp, temperature, three rates, three accelerations,
// little-endian.
inline Bytes sample_payload(const LUMO_RBX_SEN_IMU& s, bool with_index) {
  Bytes p = {s.version};
  if (with_index) p.push_back(s.imu_index);
  append_le(p, s.timestamp);
  for (float v : {s.temperature, s.gyro_x, s.gyro_y, s.gyro_z, s.acc_x, s.acc_y, s.acc_z}) append_le(p, v);
  return p;
}

inline Bytes sample_frame(const LUMO_RBX_SEN_IMU& s) {
  return rbx_frame(kSensorClass, kImuSampleId, sample_payload(s, indexed(s)));
}

// Sample `index` of `kind`.
inline LUMO_RBX_SEN_IMU made_sample(Kind kind, int index) {
  static constexpr uint8_t kVersions[kKinds] = {kVersionSingle, kVersionIndexed, kVersionIndexed};
  static constexpr uint8_t kIndexes[kKinds] = {0, 1, 2};
  static constexpr uint64_t kFirstStamps[kKinds] = {kTopBit + 1000, 2000, 3000};
  const double offset = kind;
  const double phase = kFullTurn * (index % kPeriod) / kPeriod;
  LUMO_RBX_SEN_IMU s{};
  s.version = kVersions[kind];
  s.imu_index = kIndexes[kind];
  s.timestamp = kFirstStamps[kind] + static_cast<uint64_t>(index) * kStampStep;
  s.acc_x = static_cast<float>(0.01 * offset + 0.5 * std::sin(phase));
  s.acc_y = static_cast<float>(-0.2 + 0.05 * std::cos(phase));
  s.acc_z = static_cast<float>(1 + 0.01 * std::sin(3 * phase));
  s.gyro_x = static_cast<float>(3 * std::sin(phase));
  s.gyro_y = static_cast<float>(-7.5 + offset + std::cos(phase));
  s.gyro_z = static_cast<float>(10 * offset + 0.5 * std::sin(2 * phase));
  s.temperature = static_cast<float>(30 + offset + 0.5 * std::sin(phase));
  return s;
}

struct Stream {
  Bytes bytes;
  std::array<std::vector<LUMO_RBX_SEN_IMU>, kKinds> sent;  // by kind, in the order sent
};

// `samples` of each kind.
inline Stream made_stream(int samples) {
  const std::string sentence = nmea_line("GNGSA,A,3,01,02,03,04,,,,,,,,,1.5,0.9,1.2");
  Stream stream;
  for (int i = 0; i < samples; ++i) {
    for (int kind = 0; kind < kKinds; ++kind) {
      const LUMO_RBX_SEN_IMU s = made_sample(static_cast<Kind>(kind), i);
      stream.sent[kind].push_back(s);
      const Bytes frame = sample_frame(s);
      stream.bytes.insert(stream.bytes.end(), frame.begin(), frame.end());
    }
    if ((i + 1) % kSamplesPerSentence == 0) stream.bytes.insert(stream.bytes.end(), sentence.begin(), sentence.end());
  }
  return stream;
}

}  // namespace rbx_imu_stream
