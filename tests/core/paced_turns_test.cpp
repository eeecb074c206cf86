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

// The parts of two views and small jobs share one queue: a part runs alone in its turn (never
// beside another view's part or the small jobs), each later turn comes after the low-priority
// events of the one before (the window's paint), and a view's parts end with its `finished`
// once, also when the view starts its parts again while one waits.
TEST(PacedTurns, APartTakesATurnOfItsOwnAcrossViews)
{
    std::vector<int> ran;
    std::vector<std::vector<int>> turns;
    int finishedA = 0, finishedB = 0;
    QObject owner;
    PartsByTurn a([&] { ++finishedA; }, &owner);
    PartsByTurn b([&] { ++finishedB; }, &owner);
    LowPriorityProbe paints;
    paints.order = &ran;
    const auto part = [&](int id) {
        return [&ran, &paints, id] {
            ran.push_back(id);
            QCoreApplication::postEvent(&paints, new QEvent(QEvent::User), Qt::LowEventPriority);
        };
    };
    a.add(part(10));
    a.add(part(11));
    b.add(part(20));
    a.next();
    a.next(); // asked twice: still one chain
    b.next();
    pacedTurns::post(&owner, [&] { ran.push_back(1); });
    pacedTurns::post(&owner, [&] { ran.push_back(2); });
    for (int pass = 0; pass < 16 && (pacedTurns::pendingCount() > 0 || finishedA + finishedB < 2);
         ++pass) {
        const size_t before = ran.size();
        onePass();
        std::vector<int> turn;
        for (size_t i = before; i < ran.size(); ++i)
            if (ran[i] >= 0)
                turn.push_back(ran[i]);
        if (!turn.empty())
            turns.push_back(turn);
    }
    onePass();
    // Each part alone; the small jobs together in a turn of their own.
    EXPECT_EQ(turns, (std::vector<std::vector<int>> {{10}, {20}, {1, 2}, {11}}));
    // A paint between one part and the next turn.
    for (size_t i = 0; i + 1 < ran.size(); ++i)
        if (ran[i] >= 10 && ran[i + 1] >= 0)
            ADD_FAILURE() << "the turn after part " << ran[i] << " came before its paint";
    EXPECT_EQ(finishedA, 1);
    EXPECT_EQ(finishedB, 1);
    EXPECT_TRUE(a.empty() && b.empty());
}

} // namespace
} // namespace velmora
