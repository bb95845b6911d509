// Test helper: checks a record generated from a field list against its message layout, written out
// independently as the sequence of payload fields: u8 u16 u32 w32 w64 (four or eight bytes of unfixed type),
// tN (a text of N bytes), rN (N bytes without terminator), "-" a byte the parser leaves zero; "xK" repeats the
// previous token K times in all.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace field_layouts {

using Bytes = std::vector<uint8_t>;

// One member of a parsed record: its field-list kind, payload offset and bytes.
struct Observed {
  std::string kind;
  size_t offset;
  Bytes member;
};

template <typename T>
Bytes bytes_of(const T& member) {
  const auto* p = reinterpret_cast<const uint8_t*>(&member);
  return Bytes(p, p + sizeof member);
}

// For a field-list expansion X(kind, name, offset, size) inside a function with a record pointer `r` and a
// std::vector<Observed> `observed`.
#define FIELD_LAYOUTS_OBSERVE(kind, name, offset, size) \
  observed.push_back({#kind, offset, ::field_layouts::bytes_of(r->name)});

struct Expected {
  std::string token;
  size_t offset;
  size_t payload_bytes;
};

inline std::vector<Expected> expand(const std::string& layout) {
  std::vector<Expected> out;
  std::istringstream in(layout);
  size_t offset = 0;
  std::string token;
  std::string previous;
  auto add = [&](const std::string& t) {
    size_t n = 0;
    if (t == "u8") n = 1;
    if (t == "u16") n = 2;
    if (t == "u32" || t == "w32") n = 4;
    if (t == "w64") n = 8;
    if (t[0] == 't' || t[0] == 'r') n = std::stoul(t.substr(1));
    out.push_back({t, offset, n});
    offset += n;
  };
  while (in >> token) {
    if (token[0] == 'x') {
      for (int k = 1; k < std::stoi(token.substr(1)); ++k) add(previous);
    } else {
      add(token);
      previous = token;
    }
  }
  return out;
}

inline std::string kind_of(const std::string& token) {
  if (token == "-") return "UNREAD";
  if (token == "w32") return "WORD32";
  if (token == "w64") return "WORD64";
  if (token[0] == 't') return "TEXT";
  if (token[0] == 'r') return "RAW";
  return token == "u8" ? "U8" : token == "u16" ? "U16" : "U32";
}

// Frames a payload, parses it and lists the record's members; returns the parser's result.
using Parse = std::function<int(const Bytes& payload, std::vector<Observed>& observed)>;

// Every field reads its bytes at its offset from a payload of distinct bytes (so a shifted or swapped field
// shows), and reads zeros from an empty payload; texts keep their terminator.
inline void expect_layout(const std::string& layout, const Parse& parse) {
  Bytes payload(200);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i % 251 + 1);
  const auto expected = expand(layout);
  for (const Bytes& body : {payload, Bytes{}}) {
    std::vector<Observed> observed;
    ASSERT_EQ(parse(body, observed), -1);
    ASSERT_EQ(observed.size(), expected.size());
    for (size_t f = 0; f < expected.size(); ++f) {
      const auto& e = expected[f];
      EXPECT_EQ(observed[f].kind, kind_of(e.token)) << "field " << f;
      Bytes want(observed[f].member.size(), 0);
      if (e.token != "-") {
        EXPECT_EQ(observed[f].offset, e.offset) << "field " << f;
        if (!body.empty()) std::copy_n(body.begin() + e.offset, e.payload_bytes, want.begin());
        EXPECT_EQ(want.size(), e.token[0] == 't' ? e.payload_bytes + 1 : e.payload_bytes) << "field " << f;
      }
      EXPECT_EQ(observed[f].member, want) << "field " << f;
    }
  }
}

// A record filled with 0xEE first, so that a member its parser never writes shows.
template <typename Record>
std::unique_ptr<Record> dirty_record() {
  auto r = std::make_unique<Record>();
  std::memset(r.get(), 0xEE, sizeof(Record));
  return r;
}

// The frames that carry the layout payloads: a class and id of no message, and the code they classify as.
constexpr uint8_t kLayoutClass = 0x7E;
constexpr uint8_t kLayoutId = 0x7F;
constexpr uint16_t kLayoutCode = kLayoutClass << 8 | kLayoutId;

// Frames `payload` with `frame_of`, classifies the frame with `classify` and parses it with `parser` into a dirty
// record; `observe(record, classified)` then lists the members and checks the record's copy of the frame's head.
// Returns the parser's result.
template <typename Record, typename FrameOf, typename Classify, typename Parser, typename Observe>
int parse_layout_frame(const Bytes& payload, FrameOf frame_of, Classify classify, Parser parser, Observe observe) {
  const Bytes frame = frame_of(kLayoutClass, kLayoutId, payload);
  const auto base = classify(frame);
  auto r = dirty_record<Record>();
  const int result = parser(r.get(), base.get(), reinterpret_cast<const char*>(frame.data()), 0);
  observe(r.get(), *base);
  return result;
}

// The parser of a message with a fixed layout, and the name its layout is listed under.
struct FixedParser {
  std::string name;
  Parse run;
};

// Every parser reads the layout listed under its name, and every listed layout has its parser.
inline void expect_fixed_layouts(const std::vector<FixedParser>& parsers,
                                 const std::map<std::string, std::string>& layouts) {
  ASSERT_EQ(parsers.size(), layouts.size());
  for (const auto& parser : parsers) {
    SCOPED_TRACE(parser.name);
    ASSERT_EQ(layouts.count(parser.name), 1u);
    expect_layout(layouts.at(parser.name), parser.run);
  }
}

}  // namespace field_layouts
