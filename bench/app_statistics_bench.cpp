// "Message Statistics" taking packet rows as the console hands them over: each row stamped with the local time
// and counted in the row of its kind. The rows are those of the ZED-F9P capture (NMEA) and the ZED-F9T stream
// (RTCM 3), in turn. Beside the rate, the run checks that the kind index gives the rows and counts that a search
// of every row in order gives.
#include <QFile>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "dv_global.h"
#include "field_tree_dump.h"
#include "local_clock.h"
#include "lumo_nmea.h"
#include "lumo_rtcm3.h"
#include "msg_statistics_model.h"
#include "packet_rows.h"

namespace {

QByteArray readCapture(const char* path) {
  QFile file(QStringLiteral(LUMO_TEST_DATA_DIR "/") + QLatin1String(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QVector<table_view_s> captureRows() {
  QVector<table_view_s> rows;
  const QDateTime received = QDateTime::currentDateTime();
  auto sentence = std::make_unique<LUMO_NMEA_Base_T>();
  for (const field_tree::Frame& frame : field_tree::sentencesOf(readCapture("gpsd/ublox-zed-f9p-nmea.log"))) {
    LUMO_Get_NMEA_Base(sentence.get(), frame.bytes.constData(), static_cast<uint16_t>(frame.bytes.size()));
    rows.append(makeNmeaRow(*sentence, received));
  }
  auto message = std::make_unique<LUMO_RTCM3_MSG_Base_T>();
  for (const field_tree::Frame& frame : field_tree::rtcm3FramesOf(readCapture("gpsd/ublox-zed-f9t-rtcm3.log"))) {
    LUMO_Get_RTCM3_Base(message.get(), reinterpret_cast<const uint8_t*>(frame.bytes.constData()),
                        static_cast<uint16_t>(frame.bytes.size()));
    rows.append(makeRtcmRow(*message, received));
  }
  return rows;
}

// The kinds compared as a search of every row does: a sentence by the address field of the row's latest frame
// (and its GSV or GSA fields), anything else by protocol and type.
bool sameMessageKind(const MsgStatisticsItem& row, const MsgStatisticsItem& packet) {
  if (!(packet.protocol & dv_global::NMEA)) return row.protocol == packet.protocol && row.type == packet.type;
  if (row.protocol != packet.protocol) return false;
  const int comma = row.data.indexOf(',');
  const QByteArray head = comma < 0 ? row.data : row.data.left(comma);
  if (!packet.data.startsWith(head)) return false;
  if (head.contains("GSV")) return gsvKey(row.data) == gsvKey(packet.data);
  if (head.contains("GSA")) return gsaKey(row.data) == gsaKey(packet.data);
  return true;
}

QVector<MsgStatisticsItem> searchedRows(const QVector<table_view_s>& rows) {
  QVector<MsgStatisticsItem> found;
  for (const table_view_s& row : rows) {
    const MsgStatisticsItem packet = statisticsEntry(row, row.Time);
    auto same = std::find_if(found.begin(), found.end(),
                             [&](const MsgStatisticsItem& existing) { return sameMessageKind(existing, packet); });
    if (same == found.end()) {
      found.append(packet);
    } else {
      ++same->count;
      same->data = packet.data;
    }
  }
  return found;
}

bool sameRows(const QMsgStatisticsModel& model, const QVector<MsgStatisticsItem>& searched) {
  if (model.rowCount() != searched.size()) return false;
  for (int i = 0; i < searched.size(); ++i) {
    const MsgStatisticsItem& row = model.row(i);
    if (row.protocol != searched[i].protocol || row.type != searched[i].type || row.data != searched[i].data ||
        row.count != searched[i].count) {
      return false;
    }
  }
  return true;
}

void BM_StatisticsIntake(benchmark::State& state) {
  const QVector<table_view_s> rows = captureRows();
  if (rows.isEmpty()) {
    state.SkipWithError("no capture rows");
    return;
  }
  LocalClock clock;
  int kinds = 0;
  for (auto _ : state) {
    QMsgStatisticsModel model;
    for (const table_view_s& row : rows) model.addPacket(statisticsEntry(row, clock.now()));
    kinds = model.rowCount();
    benchmark::DoNotOptimize(kinds);
  }
  QMsgStatisticsModel checked;
  for (const table_view_s& row : rows) checked.addPacket(statisticsEntry(row, row.Time));
  if (!sameRows(checked, searchedRows(rows))) state.SkipWithError("rows differ from the search of every row");
  state.counters["packets_per_second"] =
      benchmark::Counter(static_cast<double>(rows.size()) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["packets"] = rows.size();
  state.counters["kinds"] = kinds;
}
BENCHMARK(BM_StatisticsIntake)->Unit(benchmark::kMillisecond);

}  // namespace
