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

/// Notes the low-priority events it receives (as a window notes its paint requests).
struct LowPriorityProbe : QObject
{
    std::vector<int> *order = nullptr;
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        order->push_back(-1);
        return true;
    }
};

// Jobs run in the order posted, a job of a destroyed context never runs, no turn runs among the
// posted events alone, and a turn that has spent its budget leaves the rest for after the loop
// has handled what the turn's jobs asked of it at low priority (a window's paint).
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
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(ran.empty()) << "a turn ran among the posted events";
    onePass();
    EXPECT_EQ(ran, (std::vector<int> {1, 2}));
    EXPECT_EQ(pacedTurns::pendingCount(), 0);

    ran.clear();
    LowPriorityProbe paints;
    paints.order = &ran;
    for (int i = 0; i < 3; ++i)
        pacedTurns::post(&alive, [&ran, &paints, i] {
            spendMoreThanATurn();
            ran.push_back(i);
            QCoreApplication::postEvent(&paints, new QEvent(QEvent::User), Qt::LowEventPriority);
        });
    onePass();
    ASSERT_FALSE(ran.empty());
    EXPECT_EQ(ran.front(), 0);
    EXPECT_EQ(pacedTurns::pendingCount(), 2);
    for (int pass = 0; pass < 12 && pacedTurns::pendingCount() > 0; ++pass)
        onePass();
    onePass();
    EXPECT_EQ(ran, (std::vector<int> {0, -1, 1, -1, 2, -1}));
    EXPECT_EQ(pacedTurns::pendingCount(), 0);
}

// A job that stops short of the budget and posts its rest (a list building part of its rows)
// gets one share a turn: the rest waits for a later turn, behind the jobs already waiting.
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
    for (int pass = 0; pass < 4 && pacedTurns::pendingCount() > 0; ++pass)
        onePass();
    EXPECT_EQ(ran, (std::vector<int> {1, 2, 3}));
    EXPECT_EQ(pacedTurns::pendingCount(), 0);
}

} // namespace
} // namespace velmora
