// The console's field trees: every frame of one epoch built and put on display, as a detail pane does on a click
// and the statistics pane once a second. Epochs: the ZED-F9P NMEA epoch (35 sentences), the ZED-F9T base
// station epoch (4072, four MSM7, 1230, 1005) and one frame of each message 999 sub-type; and the largest single
// tree of them. Target: under 2 ms per epoch.
#include <benchmark/benchmark.h>

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "field_tree_dump.h"
#include "pms_model.h"
#include "written_frames.h"

namespace {

QByteArray capture(const char* path) {
  QFile file(QStringLiteral(LUMO_TEST_DATA_DIR "/") + QLatin1String(path));
  if (!file.open(QIODevice::ReadOnly)) std::abort();
  return file.readAll();
}

// The frames from the second occurrence of `first` kind up to the next one.
QVector<field_tree::Frame> epochStartingWith(const QVector<field_tree::Frame>& frames, const QString& first) {
  QVector<int> starts;
  for (int i = 0; i < frames.size(); ++i) {
    if (frames[i].kind == first) starts.append(i);
  }
  if (starts.size() < 3) std::abort();
  return frames.mid(starts[1], starts[2] - starts[1]);
}

QVector<field_tree::Frame> nmeaEpoch() {
  return epochStartingWith(field_tree::sentencesOf(capture("gpsd/ublox-zed-f9p-nmea.log")), QStringLiteral("$GNRMC"));
}

QVector<field_tree::Frame> baseStationEpoch() {
  return epochStartingWith(field_tree::rtcm3FramesOf(capture("gpsd/ublox-zed-f9t-rtcm3.log")), QStringLiteral("4072"));
}

int nodesBelow(const PMSItem* node) {
  int count = 0;
  for (const PMSItem* child : node->children()) count += 1 + nodesBelow(child);
  return count;
}

int nodesOf(const field_tree::Frame& frame) {
  const std::unique_ptr<PMSItem> root(PMSModel::buildMessageTree(frame.protocol, frame.bytes));
  return nodesBelow(root.get());
}

void showEpoch(benchmark::State& state, const QVector<field_tree::Frame>& frames) {
  PMSModel model;
  int nodes = 0;
  for (const field_tree::Frame& frame : frames) nodes += nodesOf(frame);
  for (auto _ : state) {
    for (const field_tree::Frame& frame : frames) model.setRootItem(PMSModel::buildMessageTree(frame.protocol, frame.bytes));
  }
  state.counters["frames"] = frames.size();
  state.counters["nodes"] = nodes;
  state.counters["nodes/s"] = benchmark::Counter(nodes, benchmark::Counter::kIsIterationInvariantRate);
}

void FieldTreeNmeaEpoch(benchmark::State& state) {
  const QVector<field_tree::Frame> frames = nmeaEpoch();
  if (frames.size() != 35) std::abort();
  showEpoch(state, frames);
}

void FieldTreeBaseStationEpoch(benchmark::State& state) {
  const QVector<field_tree::Frame> frames = baseStationEpoch();
  if (frames.size() != 7) std::abort();
  showEpoch(state, frames);
}

void FieldTreeMessage999SubTypes(benchmark::State& state) { showEpoch(state, written::rtcm999Frames()); }

// The largest tree of the three epochs, alone.
void FieldTreeLargest(benchmark::State& state) {
  const QVector<field_tree::Frame> frames = nmeaEpoch() + baseStationEpoch() + written::rtcm999Frames();
  const auto largest = std::max_element(frames.begin(), frames.end(), [](const auto& a, const auto& b) {
    return nodesOf(a) < nodesOf(b);
  });
  state.SetLabel(largest->kind.toStdString());
  showEpoch(state, {*largest});
}

}  // namespace

BENCHMARK(FieldTreeNmeaEpoch)->Unit(benchmark::kMicrosecond);
BENCHMARK(FieldTreeBaseStationEpoch)->Unit(benchmark::kMicrosecond);
BENCHMARK(FieldTreeMessage999SubTypes)->Unit(benchmark::kMicrosecond);
BENCHMARK(FieldTreeLargest)->Unit(benchmark::kMicrosecond);
