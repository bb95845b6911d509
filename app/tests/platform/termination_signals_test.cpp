#include "termination_signals.h"

#include <QSignalSpy>
#include <csignal>
#include <gtest/gtest.h>

namespace {

TEST(TerminationSignals, ArriveAsQtSignalsInsteadOfEndingTheProcess) {
  dv::TerminationSignals termination;
  QSignalSpy received(&termination, &dv::TerminationSignals::received);
  ASSERT_EQ(::raise(SIGTERM), 0);
  ASSERT_EQ(::raise(SIGINT), 0);
  ASSERT_TRUE(received.wait(1000) || received.size() == 2);
  if (received.size() < 2) received.wait(1000);
  ASSERT_EQ(received.size(), 2);
  EXPECT_EQ(received.at(0).at(0).toInt(), SIGTERM);
  EXPECT_EQ(received.at(1).at(0).toInt(), SIGINT);
}

}  // namespace
