// The frame-rate tick and the speed meter: their calls counted in the
// process against the time that passed, with room for a loaded machine.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <thread>

#include "host/doubles.h"
#include "host/host.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class HostTimers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(hostInit()) << hostError();
        syncCalls = 0;
        fpsCalls = 0;
    }
    void TearDown() override { hostShutdown(); }
};

// Ticks counted over a stretch of time, and the ticks that stretch holds.
struct Count {
    int ticks;
    double expected;
};

Count countTicks(int periodMs, milliseconds stretch) {
    syncCalls = 0;
    auto start = Clock::now();
    hostStartTimers(periodMs, false);
    std::this_thread::sleep_for(stretch);
    hostStopTimers();
    int ticks = syncCalls;
    auto elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return {ticks, elapsed / periodMs};
}

TEST_F(HostTimers, TheTickKeepsItsPeriodOnAverage) {
    // SDL counts a timer's next interval from the end of its callback, in
    // whole milliseconds: uncorrected, a 5 ms tick comes every 5.x ms and
    // falls many ticks behind over 100 periods.
    for (int period : {5, 20}) {
        SCOPED_TRACE(period);
        Count c = countTicks(period, milliseconds(100 * period));
        EXPECT_NEAR(c.ticks, c.expected, 3.0);
    }
}

TEST_F(HostTimers, WithoutASyncPeriodOnlyTheSpeedMeterRuns) {
    auto start = Clock::now();
    hostStartTimers(0, true);
    while (fpsCalls == 0 && Clock::now() - start < milliseconds(5000))
        std::this_thread::sleep_for(milliseconds(10));
    auto firstCall = Clock::now() - start;
    hostStopTimers();
    EXPECT_EQ(fpsCalls, 1);
    EXPECT_GE(firstCall, milliseconds(950));   // a second's count, not less
    EXPECT_EQ(syncCalls, 0);
}

TEST_F(HostTimers, StartingAgainReplacesTheTimers) {
    hostStartTimers(5, false);
    std::this_thread::sleep_for(milliseconds(50));
    hostStartTimers(0, false);
    std::this_thread::sleep_for(milliseconds(20));   // a call under way ends
    int after = syncCalls;
    std::this_thread::sleep_for(milliseconds(60));
    EXPECT_GT(after, 0);
    EXPECT_EQ(syncCalls, after);
}

TEST_F(HostTimers, StoppingEndsTheCalls) {
    hostStartTimers(5, true);
    std::this_thread::sleep_for(milliseconds(30));
    hostStopTimers();
    std::this_thread::sleep_for(milliseconds(20));
    int after = syncCalls;
    std::this_thread::sleep_for(milliseconds(60));
    EXPECT_EQ(syncCalls, after);
    EXPECT_EQ(fpsCalls, 0);
}

}  // namespace
