#include "signal_labels.h"

#include <initializer_list>
#include <utility>

#include "gnss_systems.h"
#include "lumo_rtk_signals.h"

namespace {

using NamedRow = std::pair<int, SignalLabelRow>;

// A table of `rows` rows whose named rows are given by their id; every other row holds its id twice.
// `firstId` is the id of row 0.
SignalLabelTable labelTable(int rows, int firstId, std::initializer_list<NamedRow> named) {
  SignalLabelTable table;
  table.reserve(rows);
  for (int row = 0; row < rows; ++row) {
    const QString id = QString::number(row + firstId);
    table.append({id, id});
  }
  for (const NamedRow& entry : named) table[entry.first - firstId] = entry.second;
  return table;
}

constexpr int kFirstMsmId = 1;
constexpr int kFirstNmeaId = 0;

SignalLabelTable msmTable(std::initializer_list<NamedRow> named) {
  return labelTable(kRtcmMsmSignalRows, kFirstMsmId, named);
}

// NMEA id 0 names no signal in every system.
SignalLabelTable nmeaTable(std::initializer_list<NamedRow> named) {
  SignalLabelTable table = labelTable(kNmeaSignalRows, kFirstNmeaId, named);
  table[0] = {QStringLiteral("-"), QStringLiteral("-")};
  return table;
}

}  // namespace

const SignalLabelTable rtcmMsmSignalsBds = msmTable({
    {2, {"B1", "I", "B1I"}},
    {3, {"B1", "Q", "B1Q"}},
    {4, {"B1", "I+Q", "B1I+Q"}},
    {8, {"B3", "I", "B3I"}},
    {9, {"B3", "Q", "B3Q"}},
    {10, {"B3", "I+Q", "B3I+Q"}},
    {14, {"B2", "I", "B2I"}},
    {15, {"B2", "Q", "B2Q"}},
    {16, {"B2", "I+Q", "B2I+Q"}},
    {22, {"B2a", "D", "B2a(D)"}},
    {23, {"B2a", "P", "B2a(P)"}},
    {24, {"B2a", "D+P", "B2a(D+P)"}},
    {25, {"B2b", "I", "B2b(I)"}},
    {30, {"B1C", "D", "B1C(D)"}},
    {31, {"B1C", "P", "B1C(P)"}},
    {32, {"B1C", "D+P", "B1C(D+P)"}},
});

const SignalLabelTable rtcmMsmSignalsGalileo = msmTable({
    {2, {"E1", "C", "E1(C)"}},
    {3, {"E1", "A", "E1(A)"}},
    {4, {"E1", "BI/NAVOS/CS/SoL", "E1(B)"}},
    {5, {"E1", "B+C", "E1(B+C)"}},
    {6, {"E1", "A+B+C", "E1(A+B+C)"}},
    {8, {"E6", "C", "E6C"}},
    {9, {"E6", "A", "E6A"}},
    {10, {"E6", "B", "E6(B)"}},
    {11, {"E6", "B+C", "E6(B+C)"}},
    {12, {"E6", "A+B+C", "E6(A+B+C)"}},
    {14, {"E5b", "I", "E5b(I)"}},
    {15, {"E5b", "Q", "E5b(Q)"}},
    {16, {"E5b", "I+Q", "E5b(I+Q)"}},
    {18, {"E5ab", "I", "E5ab(I)"}},
    {19, {"E5ab", "Q", "E5ab(Q)"}},
    {20, {"E5ab", "I+Q", "E5ab(I+Q)"}},
    {22, {"E5a", "I", "E5a(I)"}},
    {23, {"E5a", "Q", "E5a(Q)"}},
    {24, {"E5a", "I+Q", "E5a(I+Q)"}},
});

const SignalLabelTable rtcmMsmSignalsGlonass = msmTable({
    {2, {"G1", "C/A", "G1C/A"}},
    {3, {"G1", "P", "G1P"}},
    {8, {"G2", "C/A", "G2C/A"}},
    {9, {"G2", "P", "G2P"}},
});

const SignalLabelTable rtcmMsmSignalsGps = msmTable({
    {2, {"L1", "C/A", "L1C/A"}},
    {3, {"L1", "P", "L1P"}},
    {4, {"L1", "Z", "L1Z"}},
    {8, {"L2", "C/A", "L2C/A"}},
    {9, {"L2", "P", "L2P"}},
    {10, {"L2", "Z", "L2Z"}},
    {15, {"L2", "L2C(M)", "L2C(M)"}},
    {16, {"L2", "L2C(L)", "L2C(L)"}},
    {17, {"L2", "L2C(M+L)", "L2C(M+L)"}},
    {22, {"L5", "I", "L5(I)"}},
    {23, {"L5", "Q", "L5(Q)"}},
    {24, {"L5", "I+Q", "L5(I+Q)"}},
    {30, {"L1", "L1C-D", "L1C(D)"}},
    {31, {"L1", "L1C-P", "L1C(P)"}},
    {32, {"L1", "L1C(D+P)", "L1C(D+P)"}},
});

const SignalLabelTable rtcmMsmSignalsNavic = msmTable({
    {22, {"L5", "A", "L5"}},
});

// The LEX labels are their ids with "(Unknow)", as stored.
const SignalLabelTable rtcmMsmSignalsQzss = msmTable({
    {2, {"L1", "C/A", "L1C/A"}},
    {9, {"LEX", "S", "9(Unknow)"}},
    {10, {"LEX", "L", "10(Unknow)"}},
    {11, {"LEX", "S+L", "11(Unknow)"}},
    {15, {"L2", "L2C(M)", "L2C(M)"}},
    {16, {"L2", "L2C(L)", "L2C(L)"}},
    {17, {"L2", "L2C(M+L)", "L2C(M+L)"}},
    {22, {"L5", "I", "L5(I)"}},
    {23, {"L5", "Q", "L5(Q)"}},
    {24, {"L5", "I+Q", "L5(I+Q)"}},
    {30, {"L1", "D", "L1(D)"}},
    {31, {"L1", "P", "L1(P)"}},
    {32, {"L1", "D+P", "L1(D+P)"}},
});

// L5 I and L5 Q have band and attribute but no label.
const SignalLabelTable rtcmMsmSignalsSbas = msmTable({
    {2, {"L1", "C/A", "L1C/A"}},
    {22, {"L5", "I"}},
    {23, {"L5", "Q"}},
    {24, {"L5", "I+Q", "L5(I+Q)"}},
});

const SignalLabelTable nmeaSignalsGalileo = nmeaTable({
    {1, {"E5a", "E5a"}},
    {2, {"E5b", "E5b"}},
    {3, {"E5ab", "E5a+b"}},
    {4, {"E6", "A"}},
    {5, {"E6", "BC"}},
    {6, {"L1", "A"}},
    {7, {"L1", "BC"}},
});

const SignalLabelTable nmeaSignalsBds = nmeaTable({
    {1, {"B1", "I"}},
    {2, {"B1", "Q"}},
    {3, {"B1", "C"}},
    {4, {"B1", "A"}},
    {5, {"B2a", "B2-a"}},
    {6, {"B2b", "B2-b"}},
    {7, {"B2ab", "B2a+b"}},
    {8, {"B3", "I"}},
    {9, {"B3", "Q"}},
    {10, {"B3", "A"}},
    {11, {"B2", "I"}},
    {12, {"B2", "Q"}},
});

const SignalLabelTable nmeaSignalsNavic = nmeaTable({
    {1, {"L5", "SPS"}},
    {2, {"S", "SPS"}},
    {3, {"L5", "RS"}},
    {4, {"S", "RS"}},
    {5, {"L1", "SPS"}},
});

const SignalLabelTable nmeaSignalsGlonass = nmeaTable({
    {1, {"G1", "C/A"}},
    {2, {"G1", "P"}},
    {3, {"G2", "C/A"}},
    {4, {"G2", "P"}},
});

const SignalLabelTable nmeaSignalsGps = nmeaTable({
    {1, {"L1", "C/A"}},
    {2, {"L1", "P(Y)"}},
    {3, {"L1", "M"}},
    {4, {"L2", "P(Y)"}},
    {5, {"L2", "C-M"}},
    {6, {"L2", "C-L"}},
    {7, {"L5", "I"}},
    {8, {"L5", "Q"}},
});

const SignalLabelTable nmeaSignalsQzss = nmeaTable({
    {1, {"L1", "C/A"}},
    {2, {"L1", "L1C(D)"}},
    {3, {"L1", "L1C(P)"}},
    {4, {"L1", "LIS"}},
    {5, {"L2", "L2C-M"}},
    {6, {"L2", "L2C-L"}},
    {7, {"L5", "I"}},
    {8, {"L5", "Q"}},
    {9, {"L6", "L6D"}},
    {10, {"L6", "L6E"}},
});

const SignalLabelTable* rtcmMsmSignalTable(int system) {
  switch (system) {
    case gnss::kGps: return &rtcmMsmSignalsGps;
    case gnss::kSbas: return &rtcmMsmSignalsSbas;
    case gnss::kGlonass: return &rtcmMsmSignalsGlonass;
    case gnss::kGalileo: return &rtcmMsmSignalsGalileo;
    case gnss::kQzss: return &rtcmMsmSignalsQzss;
    case gnss::kBds: return &rtcmMsmSignalsBds;
    case gnss::kNavic: return &rtcmMsmSignalsNavic;
    default: return nullptr;
  }
}

const SignalLabelTable* nmeaSignalTable(int system) {
  switch (system) {
    case gnss::kGps:
    case gnss::kSbas: return &nmeaSignalsGps;
    case gnss::kGlonass: return &nmeaSignalsGlonass;
    case gnss::kGalileo: return &nmeaSignalsGalileo;
    case gnss::kQzss: return &nmeaSignalsQzss;
    case gnss::kBds: return &nmeaSignalsBds;
    case gnss::kNavic: return &nmeaSignalsNavic;
    default: return nullptr;
  }
}

QString msmSignalLabel(int system, int observationCode) {
  const int index = LUMO_code2sig(system, observationCode);
  const SignalLabelTable* table = rtcmMsmSignalTable(system);
  if (table != nullptr && index >= 0 && index < table->size() && table->at(index).size() > kSignalLabelEntry) {
    return table->at(index).at(kSignalLabelEntry);
  }
  return QStringLiteral("%1(Unknow)").arg(index + 1);
}
