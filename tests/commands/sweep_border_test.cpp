/*
 * Checks a burst widget that wraps a line edit and runs a timed arc on an overlay. The fixture
 * shows the widget at a fixed size and waits for its window to be exposed, so the widget tests
 * begin with it idle and bursts off. They then enable bursts, trigger them and read back activity,
 * progress, remaining time and overlay geometry. The colour test needs no widget.
 */
#include "kit/components/ai/ai_sweep_border_burst.h"
#include "support/wait_until.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::waitUntil;

struct SweepFixture : ::testing::Test
{
    void SetUp() override
    {
        // The field ends up inside the burst widget, so Qt deletes it with its parent and this
        // pointer must not be used after burst is gone.
        field = new QLineEdit;
        burst = std::make_unique<AiSweepBorderBurst>(
            field, AiSweepBorderBurst::Options {18, QMargins(4, 4, 4, 4), 1500, 2400});
        burst->resize(300, 60);
        burst->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(burst.get()));
    }
    QLineEdit *field = nullptr;
    std::unique_ptr<AiSweepBorderBurst> burst;
};

TEST_F(SweepFixture, a_trigger_while_not_busy_draws_nothing)
{
    burst->trigger();
    EXPECT_FALSE(burst->isActive());
    EXPECT_FALSE(burst->overlay()->isVisible());
    burst->setEnabledForBurst(true);
    burst->trigger();
    EXPECT_TRUE(burst->isActive());
    EXPECT_TRUE(burst->overlay()->isVisible());
    // The 4 px margins come off both sides: 300 - 8 = 292 and 60 - 8 = 52.
    EXPECT_EQ(burst->overlay()->geometry(), QRect(4, 4, 292, 52));
}

TEST_F(SweepFixture, a_second_trigger_restarts_the_arc_and_a_full_burst)
{
    burst->setEnabledForBurst(true);
    burst->trigger();
    QElapsedTimer clock;
    clock.start();
    // At 1000 ms the first burst of 2400 ms still has about 1400 ms left, so the check for more
    // than 2000 ms below can pass only if the second trigger starts the time again.
    ASSERT_TRUE(waitUntil([&] { return clock.elapsed() >= 1000; }, 5000));
    ASSERT_TRUE(burst->isActive());
    EXPECT_GT(burst->progress(), 0.0) << "the arc moved";
    burst->trigger();
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    EXPECT_GT(burst->remainingBurstMs(), 2000) << "a full new burst";
    EXPECT_LT(burst->progress(), 0.2) << "the arc starts again";
    ASSERT_TRUE(waitUntil([&] { return !burst->isActive(); }, 10000));
    // The first burst alone would end about 1,400 ms after the second trigger; Qt's animation
    // clock may count from its last tick, so a loaded machine ends a little before 2,400 ms.
    EXPECT_GE(sinceSecond.elapsed(), 2000)
        << "one continuous burst ending 2400 ms after the second";
    EXPECT_FALSE(burst->overlay()->isVisible());
}

TEST_F(SweepFixture, clicks_and_typing_reach_the_prompt_box)
{
    burst->setEnabledForBurst(true);
    burst->trigger();
    EXPECT_TRUE(burst->overlay()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QTest::mouseClick(burst.get()->window(), Qt::LeftButton, {}, field->geometry().center());
    // childAt() takes coordinates of the burst widget, hence the mapping from the field's own.
    const QPoint inField = field->mapTo(burst.get(), field->rect().center());
    EXPECT_EQ(burst->childAt(inField), field) << "the arc's layer takes no pointer";
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("hi"));
    EXPECT_EQ(field->text(), QStringLiteral("hi"));
}

TEST(SweepColours, dark_is_pale_red_light_is_deep_pink_shading_toward_red)
{
    EXPECT_EQ(aiSweepColor(true).rgb(), QColor(0xFE, 0xCA, 0xCA).rgb());
    EXPECT_EQ(aiSweepColor(false).rgb(), QColor(0xC2, 0x18, 0x5B).rgb());
    const auto stops = aiSweepStops(aiSweepColor(false));
    ASSERT_EQ(stops.size(), 5u);
    EXPECT_EQ(stops[0].color.alpha(), 0);
    EXPECT_NEAR(stops[1].color.alphaF(), 0.55, 0.01);
    EXPECT_EQ(stops[2].position, 0.5);
    EXPECT_EQ(stops[2].color.alpha(), 255);
    EXPECT_GT(stops[2].color.red(), 0xC2) << "toward #DC2626";
    EXPECT_LT(stops[2].color.blue(), 0x5B);
    EXPECT_EQ(stops[4].color.alpha(), 0);
}

} // namespace
} // namespace velmora
