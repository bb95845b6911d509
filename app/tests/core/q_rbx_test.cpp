#include "q_rbx.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "rbx_frames.hpp"

namespace {

constexpr char kFrameSignal[] = "parserRBX_ExtractChanged";

Bytes imuPayload(uint8_t version, int imuIndex) {
  Bytes p = {version};
  if (imuIndex >= 0) p.push_back(static_cast<uint8_t>(imuIndex));
  const uint64_t stamp = 0x0102030405060708ull;
  for (int i = 0; i < 8; ++i) p.push_back(static_cast<uint8_t>(stamp >> (8 * i)));
  for (float v : {25.5f, 0.1f, -0.2f, 0.3f, 9.81f, -1.5f, 2.25f}) {
    uint8_t b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    p.insert(p.end(), b, b + sizeof v);
  }
  return p;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Spies on every signal the front end emits, by name.
class Spies {
 public:
  explicit Spies(Q_RBX& rbx) {
    const QMetaObject* meta = rbx.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
      const QMetaMethod m = meta->method(i);
      if (m.methodType() != QMetaMethod::Signal) continue;
      if (!m.name().startsWith("obtained_") && m.name() != kFrameSignal) continue;
      spies[m.name().toStdString()] = std::make_unique<QSignalSpy>(&rbx, m);
    }
  }
  // The names of the signals emitted, each with its count.
  std::map<std::string, int> emitted() const {
    std::map<std::string, int> out;
    for (const auto& [name, spy] : spies) {
      if (spy->count() > 0) out[name] = spy->count();
    }
    return out;
  }
  template <typename Record>
  Record first(const std::string& name) const {
    return qvariant_cast<Record>(spies.at(name)->at(0).at(0));
  }

 private:
  std::map<std::string, std::unique_ptr<QSignalSpy>> spies;
};

struct RbxCase {
  const char* legend;
  Bytes frame;
  const char* signal;  // the message signal, or nullptr for none
  std::function<void(const Spies&)> check;
};

TEST(QRbx, FramesReachTheirSignals) {
  const RbxCase cases[] = {
      {"ack", rbx_frame(0x01, 0x01, {0x02, 0x10, 0x01, 0x00}), "obtained_RBX_ACK",
       [](const Spies& s) { EXPECT_EQ(s.first<LUMO_RBX_ACK>("obtained_RBX_ACK").result, 1); }},
      {"uart", rbx_frame(0x02, 0x01, {1, 1, 0, 0, 0x00, 0x08, 0x07, 0x00, 8, 2, 1}), "obtained_RBX_UART",
       [](const Spies& s) {
         const auto r = s.first<LUMO_RBX_UART>("obtained_RBX_UART");
         EXPECT_EQ(r.baud_rate, 460800u);
         EXPECT_EQ(r.parity, 2);
       }},
      {"cfg-msg with the IMU index", rbx_frame(0x02, 0x10, {0x10, 0x01, 0xC8, 0x00, 3, 2}), "obtained_RBX_CFG_MSG",
       [](const Spies& s) {
         const auto r = s.first<LUMO_RBX_CFG_MSG>("obtained_RBX_CFG_MSG");
         EXPECT_EQ(r.rate, 200);
         EXPECT_EQ(r.imu_index, 2);
       }},
      {"version", rbx_frame(0x06, 0x01, text("FW-1.2" "2024-01-02" "03:04:05")), "obtained_RBX_INF_VER",
       [](const Spies& s) {
         const auto r = s.first<LUMO_RBX_INF_VER>("obtained_RBX_INF_VER");
         EXPECT_STREQ(r.version, "FW-1.2");
         EXPECT_STREQ(r.version_10, "2024-01-02");
         EXPECT_STREQ(r.version_8, "03:04:05");
       }},
      // The parser stops at its length check; its record is sent all the same.
      {"version too short", rbx_frame(0x06, 0x01, text("2024-01-0203:04:05")), "obtained_RBX_INF_VER",
       [](const Spies& s) {
         const auto r = s.first<LUMO_RBX_INF_VER>("obtained_RBX_INF_VER");
         EXPECT_STREQ(r.version_10, "");
         EXPECT_STREQ(r.payload, "2024-01-0203:04:05");
       }},
      {"serial number too long", rbx_frame(0x06, 0x02, [] { Bytes p(40, 'S'); p[0] = 1; return p; }()),
       "obtained_RBX_INF_SN",
       [](const Spies& s) {
         const auto r = s.first<LUMO_RBX_INF_SN>("obtained_RBX_INF_SN");
         EXPECT_EQ(r.sn_id, 1);
         EXPECT_EQ(r.sn_length, 0);
       }},
      {"internal version", rbx_frame(0x06, 0x10, text("\x02SUB-7")), "obtained_RBX_INF_INVER",
       [](const Spies& s) { EXPECT_STREQ(s.first<LUMO_RBX_INF_INVER>("obtained_RBX_INF_INVER").text, "SUB-7"); }},
      {"calibration status", rbx_frame(0x10, 0x02, {2}), "obtained_RBX_IMUCALSTATUS",
       [](const Spies& s) { EXPECT_EQ(s.first<LUMO_RBX_IMUCALSTATUS>("obtained_RBX_IMUCALSTATUS").status, 2); }},
      {"imu v2, second IMU", rbx_frame(0x10, 0x01, imuPayload(2, 2)), "obtained_RBX_SEN_IMUNotC2",
       [](const Spies& s) {
         const auto r = s.first<LUMO_RBX_SEN_IMU>("obtained_RBX_SEN_IMUNotC2");
         EXPECT_EQ(r.timestamp, 0x0102030405060708ull);
         EXPECT_EQ(r.acc_z, 2.25f);
       }},
      {"imu v2, first IMU", rbx_frame(0x10, 0x01, imuPayload(2, 1)), "obtained_RBX_SEN_IMUNotC1",
       [](const Spies& s) { EXPECT_EQ(s.first<LUMO_RBX_SEN_IMU>("obtained_RBX_SEN_IMUNotC1").imu_index, 1); }},
      {"imu v2 without index", rbx_frame(0x10, 0x01, imuPayload(2, -1)), "obtained_RBX_SEN_IMUNotC1",
       [](const Spies& s) {
         const auto r = s.first<LUMO_RBX_SEN_IMU>("obtained_RBX_SEN_IMUNotC1");
         EXPECT_EQ(r.imu_index, 0);
         EXPECT_EQ(r.temperature, 25.5f);
       }},
      {"imu v3", rbx_frame(0x10, 0x01, imuPayload(3, -1)), "obtained_RBX_SEN_IMU",
       [](const Spies& s) { EXPECT_EQ(s.first<LUMO_RBX_SEN_IMU>("obtained_RBX_SEN_IMU").gyro_y, -0.2f); }},
      {"imu v1", rbx_frame(0x10, 0x01, imuPayload(1, -1)), nullptr, {}},
      {"unparsed class and id", rbx_frame(0x03, 0x01, {1, 2, 3}), nullptr, {}},
  };
  for (const RbxCase& c : cases) {
    Q_RBX rbx(nullptr, nullptr, nullptr);
    Spies spies(rbx);
    LUMO_RBX_MSG_Base seen{};
    QObject::connect(&rbx, &Q_RBX::parserRBX_ExtractChanged, [&seen](LUMO_RBX_MSG_Base* base) { seen = *base; });
    for (uint8_t b : c.frame) rbx.input(static_cast<char>(b));
    std::map<std::string, int> expected = {{kFrameSignal, 1}};
    if (c.signal) expected[c.signal] = 1;
    EXPECT_EQ(spies.emitted(), expected) << c.legend;
    EXPECT_EQ(seen.class_id, c.frame[2] << 8 | c.frame[3]) << c.legend;
    EXPECT_EQ(seen.frame_length, c.frame.size()) << c.legend;
    if (c.check) c.check(spies);
  }
}

TEST(QRbx, BadChecksumGivesNoSignalAndTheNextFrameCounts) {
  Q_RBX rbx(nullptr, nullptr, nullptr);
  Spies spies(rbx);
  Bytes stream = rbx_frame(0x01, 0x01, {0, 0, 0, 0});
  stream.back() ^= 0x01;
  const Bytes good = rbx_frame(0x10, 0x02, {1});
  stream.insert(stream.end(), good.begin(), good.end());
  for (uint8_t b : stream) rbx.input(static_cast<char>(b));
  EXPECT_EQ(spies.emitted(), (std::map<std::string, int>{{kFrameSignal, 1}, {"obtained_RBX_IMUCALSTATUS", 1}}));
}

TEST(QRbx, FrameCutByResetIsStillCompleted) {
  Q_RBX rbx(nullptr, nullptr, nullptr);
  Spies spies(rbx);
  const Bytes frame = rbx_frame(0x01, 0x01, {0, 0, 0, 0});
  for (size_t i = 0; i < frame.size(); ++i) {
    if (i == 5) rbx.reset();
    rbx.input(static_cast<char>(frame[i]));
  }
  EXPECT_EQ(spies.emitted(), (std::map<std::string, int>{{kFrameSignal, 1}, {"obtained_RBX_ACK", 1}}));
}

TEST(QRbx, ResetDeviceInfoClearsTheRecordsGiven) {
  rbx_imu_s imu;
  imu.acc_z = 9.81;
  rbx_device_info_s info;
  info.version = "old";
  info.lists[6] << "entry";
  Q_RBX rbx(nullptr, &imu, &info);  // clears at construction
  EXPECT_EQ(imu.acc_z, 0.0);
  EXPECT_TRUE(info.version.isEmpty());
  EXPECT_TRUE(info.lists[6].isEmpty());
  imu.gyro_x = 1;
  rbx.resetDeviceInfo();
  EXPECT_EQ(imu.gyro_x, 0.0);

  Q_RBX none(nullptr, nullptr, nullptr);
  none.resetDeviceInfo();  // nothing to clear
}

}  // namespace
