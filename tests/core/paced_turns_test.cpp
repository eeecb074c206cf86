#include "core/foundation/common/paced_turns.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velmora {
namespace {

/// Holds the thread for longer than a turn's budget.
void spendMoreThanATurn()
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() <= pacedTurns::kBudgetMs) { }
}

/// One pass of the event loop: the posted events and the timers due.
void onePass()
{
    QCoreApplication::processEvents();
}

// Jobs run in the order posted, a job of a destroyed context never runs, and a turn that has
// spent its budget leaves the rest for the next turns, one pass of the event loop each: the
// posted events handed out in a pass (a layout, a paint, a result) never run a second turn.
TEST(PacedTurns, RunInOrderSkipTheDeadAndStopWhenATurnIsSpent)
{
    std::vector<int> ran;
    QObject alive;
    auto dead = std::make_unique<QObject>();
    pacedTurns::post(&alive, [&] { ran.push_back(1); });
    pacedTurns::post(dead.get(), [&] { ran.push_back(99); });
    pacedTurns::post(&alive, [&] { ran.push_back(2); });
    dead.reset();
    EXPECT_TRUE(ran.empty()); // never inside post
    onePass();
    EXPECT_EQ(ran, (std::vector<int> {1, 2}));
    EXPECT_EQ(pacedTurns::pendingCount(), 0);

    ran.clear();
    for (int i = 0; i < 3; ++i)
        pacedTurns::post(&alive, [&ran, i] {
            spendMoreThanATurn();
            ran.push_back(i);
        });
    for (size_t turn = 1; turn <= 3; ++turn) {
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(ran.size(), turn - 1) << "a turn ran among the posted events";
        onePass();
        EXPECT_EQ(ran.size(), turn);
        EXPECT_EQ(pacedTurns::pendingCount(), int(3 - turn));
    }
    EXPECT_EQ(ran, (std::vector<int> {0, 1, 2}));
}

// A job that stops short of the budget and posts its rest (a list building part of its rows)
// gets one share a turn: the rest waits for the next pass, behind the jobs already waiting.
TEST(PacedTurns, AJobPostedByAJobWaitsForTheNextTurn)
{
    std::vector<int> ran;
    QObject alive;
    pacedTurns::post(&alive, [&] {
        ran.push_back(1);
        pacedTurns::post(&alive, [&] { ran.push_back(3); });
    });
    pacedTurns::post(&alive, [&] { ran.push_back(2); });
    onePass();
    EXPECT_EQ(ran, (std::vector<int> {1, 2}));
    EXPECT_EQ(pacedTurns::pendingCount(), 1);
    onePass();
    EXPECT_EQ(ran, (std::vector<int> {1, 2, 3}));
    EXPECT_EQ(pacedTurns::pendingCount(), 0);
}

} // namespace
} // namespace velmora
