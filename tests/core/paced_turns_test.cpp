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

// Jobs run in the order posted, a job of a destroyed context never runs, and a turn that has
// spent its budget leaves the rest for after the loop has handled what the turn's jobs asked of
// it at low priority (a window's paint), one pass of the posted events each.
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
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ran, (std::vector<int> {0}));
    EXPECT_EQ(pacedTurns::pendingCount(), 2);
    for (int pass = 0; pass < 8 && pacedTurns::pendingCount() > 0; ++pass)
        QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ran, (std::vector<int> {0, -1, 1, -1, 2, -1}));
    EXPECT_EQ(pacedTurns::pendingCount(), 0);
}

} // namespace
} // namespace velmora
