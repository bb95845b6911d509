#include "options.h"

#include <gtest/gtest.h>

namespace {

TEST(CasterOptions, TakesTheFourOptionsInAnyOrder) {
  caster::Options options;
  QString error;
  ASSERT_TRUE(caster::readOptions({"-p", "pw", "-u", "admin", "-port", "9999", "-host", "127.0.0.1"}, &options, &error));
  EXPECT_EQ(options.host.toString(), "127.0.0.1");
  EXPECT_EQ(options.port, 9999);
  EXPECT_EQ(options.user, "admin");
  EXPECT_EQ(options.password, "pw");
  EXPECT_EQ(options.maxConnections, caster::kDefaultMaxConnections);
  ASSERT_TRUE(caster::readOptions({"-host", "::1", "-port", "1", "-u", "a", "-p", "b", "-maxconn", "5"}, &options, &error));
  EXPECT_EQ(options.maxConnections, 5);
}

TEST(CasterOptions, RefusesWhatCannotBeUsed) {
  const QStringList cases[] = {
      {"-host", "127.0.0.1", "-port", "9999", "-u", "admin"},
      {"-host", "127.0.0.1", "-port", "70000", "-u", "admin", "-p", "pw"},
      {"-host", "127.0.0.1", "-port", "0", "-u", "admin", "-p", "pw"},
      {"-host", "127.0.0.1", "-port", "99x", "-u", "admin", "-p", "pw"},
      {"-host", "no.such.address", "-port", "9999", "-u", "admin", "-p", "pw"},
      {"-host", "127.0.0.1", "-port", "9999", "-u", "admin", "-p"},
      {"-host", "127.0.0.1", "-port", "9999", "-u", "admin", "-p", "pw", "-x", "1"},
      {"-host", "127.0.0.1", "-host", "127.0.0.1", "-u", "admin", "-p", "pw"},
      {"-host", "127.0.0.1", "-port", "9999", "-u", "admin", "-p", "pw", "-maxconn", "0"},
      {"-host", "127.0.0.1", "-port", "9999", "-u", "admin", "-p", "pw", "-maxconn", "many"},
      {"-host", "127.0.0.1", "-port", "9999", "-u", "admin", "-p", "pw", "-maxconn"},
  };
  for (const QStringList& arguments : cases) {
    caster::Options options;
    QString error;
    EXPECT_FALSE(caster::readOptions(arguments, &options, &error)) << arguments.join(' ').toStdString();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains("pw"));
  }
}

}  // namespace
