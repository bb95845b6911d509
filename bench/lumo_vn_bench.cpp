// 'V' 'N' extraction of a mixed stream holding every message kind of both families, each frame classified and
// parsed by the parser its class and id pick (the caller's own dispatch, as the library has none).
#include "lumo_vnchx7t.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kRounds = 64;  // of every kind, in the stream

// One parser of either family, behind one signature, with a record to parse into.
struct Kind {
  int (*parse)(void* record, LUMO_VNC_MSG_Base* base, const char* frame, uint16_t length);
  size_t record_size;
  std::vector<uint8_t> payload;
};

template <typename Record, typename Base, int (*Parser)(Record*, Base*, const char*, uint16_t)>
int call(void* record, LUMO_VNC_MSG_Base* base, const char* frame, uint16_t length) {
  return Parser(static_cast<Record*>(record), base, frame, length);
}

// A payload of the record's own size, so that every field gets its bytes.
std::vector<uint8_t> payload_of(size_t size, uint8_t seed) {
  std::vector<uint8_t> p(size);
  for (size_t i = 0; i < size; ++i) p[i] = static_cast<uint8_t>(seed + i * 7);
  return p;
}

std::vector<uint8_t> text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

template <typename Record, typename Base, int (*Parser)(Record*, Base*, const char*, uint16_t)>
Kind kind(std::vector<uint8_t> payload = {}) {
  if (payload.empty()) payload = payload_of(sizeof(Record) - sizeof(LUMO_VNC_MSG_Base), sizeof(Record) & 0xFF);
  return {call<Record, Base, Parser>, sizeof(Record), std::move(payload)};
}

std::vector<Kind> every_kind() {
  using B = const LUMO_VNC_MSG_Base;
  std::vector<Kind> kinds = {
#define BENCH_VNC_KIND(suffix, record, FIELDS, code) kind<record, B, LUMO_Parser_VNC_##suffix>(),
      LUMO_VNC_FIXED_MESSAGES(BENCH_VNC_KIND)
#define BENCH_HX7T_KIND(name, FIELDS) kind<LUMO_VNCHX7T_##name, B, LUMO_Parser_VNCHX7T_##name>(),
      LUMO_VNCHX7T_FIXED_MESSAGES(BENCH_HX7T_KIND)
  };
  kinds.push_back(kind<LUMO_VNC_INF_VER, LUMO_VNC_MSG_Base, LUMO_Parser_VNC_INF_VER>(
      text("V2.0.1 2024-05-01 12:30:00")));
  kinds.push_back(kind<LUMO_VNC_INF_SN, LUMO_VNC_MSG_Base, LUMO_Parser_VNC_INF_SN>(text("\x01" "SN0123456789")));
  kinds.push_back(kind<LUMO_VNC_FAC_SN, B, LUMO_Parser_VNC_FAC_SN>(text("\x01" "FA0123456789")));
  kinds.push_back(kind<LUMO_VNC_INF_UNIQID, B, LUMO_Parser_VNC_INF_UNIQID>(payload_of(12, 3)));
  kinds.push_back(kind<LUMO_VNC_1001_T, B, LUMO_Parser_VNC_1001>(payload_of(38, 2)));
  kinds.push_back(kind<LUMO_VNCHX7T_INF_BuildVersion, B, LUMO_Parser_VNCHX7T_INF_BuildVersion>(
      text("HX7T-7.1.3-rc42024-05-0112:30:00")));
  kinds.push_back(kind<LUMO_VNCHX7T_INF_INVER, B, LUMO_Parser_VNCHX7T_INF_INVER>(
      text("\x01" "HX7T-main-7.1.32024-05-0112:30:00")));
  return kinds;
}

std::vector<uint8_t> frame(uint16_t code, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> body = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code),
                               static_cast<uint8_t>(payload.size()), static_cast<uint8_t>(payload.size() >> 8)};
  body.insert(body.end(), payload.begin(), payload.end());
  const uint16_t sum = LUMO_Check_VNC(reinterpret_cast<const char*>(body.data()), static_cast<unsigned>(body.size()));
  std::vector<uint8_t> f = {LUMO_VNC_SYNC_1, LUMO_VNC_SYNC_2};
  f.insert(f.end(), body.begin(), body.end());
  f.push_back(static_cast<uint8_t>(sum >> 8));
  f.push_back(static_cast<uint8_t>(sum));
  return f;
}

void BM_VnExtractAndParseEveryKind(benchmark::State& state) {
  const std::vector<Kind> kinds = every_kind();
  // Class and id of kind k: 0x20 + k / 16, k % 16.
  std::array<const Kind*, 65536> by_code{};
  std::vector<uint8_t> bytes;
  for (size_t k = 0; k < kinds.size(); ++k) {
    const auto code = static_cast<uint16_t>((0x20 + k / 16) << 8 | k % 16);
    by_code[code] = &kinds[k];
  }
  for (size_t round = 0; round < kRounds; ++round) {
    for (size_t k = 0; k < kinds.size(); ++k) {
      const std::vector<uint8_t> f = frame(static_cast<uint16_t>((0x20 + k / 16) << 8 | k % 16), kinds[k].payload);
      bytes.insert(bytes.end(), f.begin(), f.end());
    }
  }
  std::vector<std::unique_ptr<uint8_t[]>> buffers;
  std::array<void*, 65536> record_of{};
  for (size_t k = 0; k < kinds.size(); ++k) {
    buffers.push_back(std::make_unique<uint8_t[]>(kinds[k].record_size));
    record_of[(0x20 + k / 16) << 8 | k % 16] = buffers.back().get();
  }
  auto s = std::make_unique<LUMO_VNC_StateMachine_T>();
  auto base = std::make_unique<LUMO_VNC_MSG_Base>();
  LUMO_Init_VNCHX7T_State(s.get());
  size_t parsed = 0;
  for (auto _ : state) {
    for (uint8_t b : bytes) {
      LUMO_VNCHX7T_Extract(s.get(), b);
      if (!s->complete) continue;
      LUMO_Get_VNCHX7T_Base(base.get(), reinterpret_cast<const char*>(s->frame), s->count);
      const uint16_t code = base->msg_code;
      if (by_code[code]->parse(record_of[code], base.get(), reinterpret_cast<const char*>(s->frame),
                               base->payload_length) == LUMO_OK) {
        ++parsed;
      }
    }
    benchmark::ClobberMemory();
  }
  if (parsed != state.iterations() * kRounds * kinds.size()) state.SkipWithError("frames lost");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(parsed), benchmark::Counter::kIsRate);
  state.counters["kinds"] = static_cast<double>(kinds.size());
}
BENCHMARK(BM_VnExtractAndParseEveryKind);

}  // namespace
