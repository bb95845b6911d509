#include "protocol_param.h"

#include <QDataStream>
#include <gtest/gtest.h>

#include "console_fixture.h"

namespace {

using console_test::streamed;

TEST(ProtocolParam, StoredFormIsTheColumnMapThenTheFlag) {
  protocol_param param;
  param.columnVisible = {{1, true}, {4, false}};
  param.autoScroll = false;
  // A 32-bit count, then int and bool per pair (Qt streams a map's pairs from its last key), then the flag.
  const QByteArray expected("\0\0\0\x02"
                            "\0\0\0\x04\0"
                            "\0\0\0\x01\x01"
                            "\0",
                            15);
  EXPECT_EQ(streamed(param).toHex(), expected.toHex());
}

TEST(ProtocolParam, ARecordThatCannotBeReadGivesTheDefaults) {
  protocol_param changed;
  changed.columnVisible[0] = true;
  changed.autoScroll = false;
  const QByteArray whole = streamed(changed);
  const struct {
    QByteArray bytes;
    bool readBack;
  } cases[] = {{whole, true}, {whole.left(whole.size() - 1), false}, {QByteArray("\0\0\0", 3), false}};
  for (const auto& c : cases) {
    protocol_param read;
    read.columnVisible.clear();
    QDataStream in(c.bytes);
    in >> read;
    const protocol_param expected = c.readBack ? changed : protocol_param();
    EXPECT_EQ(read.columnVisible, expected.columnVisible);
    EXPECT_EQ(read.autoScroll, expected.autoScroll);
  }
}

}  // namespace
