#include "termination_signals.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <csignal>

#include "wait_bound.h"

namespace {

TEST(TerminationSignals, ArriveAsQtSignalsInsteadOfEndingTheProcess) {
  dv::TerminationSignals termination;
  QSignalSpy received(&termination, &dv::TerminationSignals::received);
  ASSERT_EQ(::raise(SIGTERM), 0);
  ASSERT_EQ(::raise(SIGINT), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, dravo_test::kWaitMs));
  EXPECT_EQ(received.at(0).at(0).toInt(), SIGTERM);
  EXPECT_EQ(received.at(1).at(0).toInt(), SIGINT);
}

}  // namespace
