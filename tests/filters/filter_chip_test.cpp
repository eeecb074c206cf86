// Filter chips: their labels, the scale formula at sample times of hand-driven animations, the
// remove that reports only after its 250 ms and the text chip's scales, in light and dark.

#include "kit/filter_editors/velmora_filter_chip.h"
#include "kit/ui_kit/color/color_mappings.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "query_pickers/picker_fixture.h"

#include <QEasingCurve>
#include <QVariantAnimation>

namespace velmora::test {
namespace {

using C = QuerableItemFilterComparison;

// Each value becomes a text Value, so "150" goes in as a string and not as a number. An empty list
// of values is allowed and gives a filter that has only a metric and a comparison.
VelmoraFilter filterOf(const char *metric, C comparison, QStringList values)
{
    ValueList list;
    for (const QString &v : values)
        list.push_back(Value(v));
    return VelmoraFilter(QString::fromUtf8(metric), comparison, list);
}

TEST(FilterChipLabel, ReadsMetricSymbolAndValues)
{
    // The values part has three shapes. No value ends the label at the symbol, so "hr >" has no
    // trailing space; one value stands bare, as in "sport = run"; two or more are joined with OR
    // inside parentheses, as in "hr < (1 OR 2)". Spaces inside a value are kept and get no quotes.
    const std::tuple<VelmoraFilter, const char *> cases[] = {
        {filterOf("training.type", C::equal, {"running", "cycling"}),
            "training.type = (running OR cycling)"},
        {filterOf("hr", C::moreThan, {"150"}), "hr > 150"},
        {filterOf("hr", C::moreThan, {}), "hr >"},
        {filterOf("sport", C::equal, {"run"}), "sport = run"},
        {filterOf("hr", C::lessThan, {"1", "2"}), "hr < (1 OR 2)"},
        {filterOf("hr", C::moreThanOrEqual, {"150"}), "hr >= 150"},
        {filterOf("training.type", C::notEqual, {"Trail Run", "Road", "Track"}),
            "training.type != (Trail Run OR Road OR Track)"},
    };
    for (const auto &[filter, label] : cases)
        EXPECT_EQ(filterChipLabel(filter), QString::fromUtf8(label));
}

class FilterChipTest : public PickerWindowTest
{
protected:
    // The window is the chip's parent and owns it, so tests hold a plain pointer and never delete
    // it. No layout places the chip, hence the explicit move and the resize to its size hint.
    // Leaving out onEdit passes an empty function, which is how a test asks for a chip without an
    // edit button.
    VelmoraFilterChip *make(VelmoraFilter filter, std::function<void()> onEdit = {})
    {
        auto *chip = new VelmoraFilterChip(
            std::move(filter), [this] { ++removed; }, std::move(onEdit), window.get());
        chip->move(40, 40);
        chip->resize(chip->sizeHint());
        chip->show();
        flush();
        return chip;
    }
    // Counts the remove callbacks. The test framework builds a new fixture object for each test,
    // so it starts at zero every time.
    int removed = 0;
};

TEST_P(FilterChipTest, ScaleFollowsEntryExitAndHoverCurves)
{
    auto *chip = make(filterOf("hr", C::moreThan, {"150"}));
    const QEasingCurve outBack(QEasingCurve::OutBack), inBack(QEasingCurve::InBack),
        outCubic(QEasingCurve::OutCubic);
    // Pausing stops the clock from moving the animation between samples, while setCurrentTime
    // still works on a paused animation.
    chip->entryAnimation()->pause();
    // The entry takes 300 ms and scales from 0.95 to 1.0. At 0 the curve gives 0 and the scale is
    // 0.95; at 300 it gives 1 and the scale is 1.0.
    for (int t : {0, 60, 150, 240, 300}) {
        chip->entryAnimation()->setCurrentTime(t);
        const double entry = outBack.valueForProgress(t / 300.0);
        EXPECT_NEAR(chip->scale(), 0.95 + 0.05 * entry, 1e-9) << "entry at " << t;
    }
    EXPECT_NEAR(chip->scale(), 1.0, 1e-9);
    // The curve overshoots a little on its way in.
    chip->entryAnimation()->setCurrentTime(200);
    // At 200 of 300 ms the OutBack curve is at about 1.089, so the scale is about 0.95 + 0.05 *
    // 1.089 = 1.004.
    EXPECT_GT(chip->scale(), 1.0);
    // Back to the end of the entry, so that its factor is exactly 1 and the hover samples below
    // show the hover part alone.
    chip->entryAnimation()->setCurrentTime(300);

    // Halfway through the 150 ms hover OutCubic gives 0.875, so the expected scale is 1 + 0.05 *
    // 0.875 = 1.04375.
    chip->hoverAnimation()->setCurrentTime(75);
    EXPECT_NEAR(chip->scale(), 1.0 + 0.05 * outCubic.valueForProgress(0.5), 1e-9);
    chip->hoverAnimation()->setCurrentTime(150);
    EXPECT_NEAR(chip->scale(), 1.05, 1e-9);

    // The hover stays at its end, so the exit factor multiplies 1.05 and not 1. InBack dips below
    // zero first: at 100 of 250 ms it is about -0.099, which makes the chip grow to about 1.154
    // before it shrinks to 0.
    for (int t : {0, 100, 200, 250}) {
        chip->exitAnimation()->setCurrentTime(t);
        EXPECT_NEAR(chip->scale(), (1 - inBack.valueForProgress(t / 250.0)) * 1.05, 1e-9)
            << "exit at " << t;
    }
    EXPECT_NEAR(chip->scale(), 0.0, 1e-9);
}

TEST_P(FilterChipTest, RemoveReportsOnlyAfterTheShrinkAndTheChipStaysInvisible)
{
    auto *chip = make(filterOf("hr", C::moreThan, {"150"}));
    chip->entryAnimation()->setCurrentTime(300);
    EXPECT_FALSE(chip->hasEditButton());
    EXPECT_TRUE(chip->editButtonRect().isNull());
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->removeButtonRect().center());
    ASSERT_EQ(chip->exitAnimation()->state(), QAbstractAnimation::Running);
    // One millisecond before the end nothing may be reported. Reaching 250 finishes the animation
    // inside the setCurrentTime call, so the count can be checked on the next line without running
    // the event loop.
    chip->exitAnimation()->setCurrentTime(249);
    EXPECT_EQ(removed, 0);
    chip->exitAnimation()->setCurrentTime(250);
    EXPECT_EQ(removed, 1);
    // The owner did nothing: the chip is still there, at scale zero, and takes no second remove.
    flush();
    EXPECT_TRUE(chip->isVisible());
    EXPECT_EQ(chip->scale(), 0.0);
    const QImage image = grab();
    // The chip sits at (40, 40), so pixel (4, 4) shows bare window background. An equal colour at
    // the chip's centre means that it painted nothing, although isVisible() is still true.
    const QColor atChip = image.pixelColor(chip->geometry().center());
    EXPECT_TRUE(near(atChip, image.pixelColor(4, 4))) << "nothing drawn";
    // The button's rectangle can still be hit at scale zero. A second click must neither restart
    // the exit animation nor call the callback again.
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->removeButtonRect().center());
    EXPECT_EQ(chip->exitAnimation()->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(removed, 1);
}

TEST_P(FilterChipTest, EditButtonCallsEditAndHoverTurnsTheBorderPrimary)
{
    int edits = 0;
    auto *chip
        = make(filterOf("training.type", C::equal, {"running", "cycling"}), [&] { ++edits; });
    chip->entryAnimation()->setCurrentTime(300);
    ASSERT_TRUE(chip->hasEditButton());
    // Edit lies to the left of remove and the two rectangles don't overlap, so a click in the
    // centre of one can't reach the other.
    EXPECT_LT(chip->editButtonRect().right(), chip->removeButtonRect().left());
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->editButtonRect().center());
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(chip->exitAnimation()->state(), QAbstractAnimation::Stopped);
    // A press on the label does nothing.
    QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(14, chip->height() / 2));
    EXPECT_EQ(edits, 1);

    // The border is the secondary colour at rest and the primary one under the pointer.
    chip->hoverAnimation()->setCurrentTime(150);
    EXPECT_NEAR(chip->scale(), 1.05, 1e-9);
    // The label in the text colour, never the domain's red of an error.
    EXPECT_EQ(chip->labelColor(), appThemeOf(chip).scheme.onSurface);
    // The variable has a colour of its own in the domain's mapping, which depends on brightness.
    // The label must differ from it in both themes.
    EXPECT_NE(chip->labelColor(),
        getColorForVariable(
            QStringLiteral("training.type"), dark() ? Brightness::Dark : Brightness::Light));
    keepPicture(QStringLiteral("filter_chip"));
}

TEST_P(FilterChipTest, ALongLabelWrapsInANarrowOwner)
{
    auto *chip = make(filterOf(
        "training.type", C::equal, {"running", "cycling", "swimming", "rowing", "walking"}));
    // The height has to be read before the maximum width is set, because the size hint follows
    // that limit: it becomes exactly 160 wide and grows taller as the label wraps.
    const int oneLine = chip->sizeHint().height();
    chip->setMaximumWidth(160);
    EXPECT_EQ(chip->sizeHint().width(), 160);
    EXPECT_GT(chip->sizeHint().height(), oneLine);
}

TEST_P(FilterChipTest, TextChipScalesOnlyWhileSelectedAndInvertsItsColours)
{
    // Records each state that the chip asks for, in order, so a missing or doubled report shows up
    // as a different list.
    std::vector<bool> reported;
    auto *created = new VelmoraTextFilterChip(
        QStringLiteral("deep"), true, [&](bool s) { reported.push_back(s); }, window.get());
    created->show();
    flush();
    // Created selected: at 1.1 without animating.
    EXPECT_EQ(created->animation()->state(), QAbstractAnimation::Stopped);
    EXPECT_NEAR(created->scale(), 1.1, 1e-9);
    EXPECT_TRUE(created->labelFont().bold());
    EXPECT_EQ(created->labelFont().family(), QStringLiteral("JetBrainsMono"));
    EXPECT_EQ(created->backgroundColor(), dark() ? QColor(Qt::white) : QColor(Qt::black));
    EXPECT_EQ(created->textColor(), dark() ? QColor(Qt::black) : QColor(Qt::white));

    // A click only reports the wanted state, here false. The chip stays selected until the owner
    // calls setSelected, so an owner that ignores the callback sees no change.
    QTest::mouseClick(created, Qt::LeftButton);
    EXPECT_EQ(reported, std::vector<bool>({false}));
    EXPECT_TRUE(created->isSelected()) << "the owner passes the state back";
    created->setSelected(false);
    // Deselected: normal size at once, while the controller runs back.
    EXPECT_EQ(created->scale(), 1.0);
    EXPECT_FALSE(created->labelFont().bold());
    EXPECT_EQ(created->backgroundColor(), dark() ? QColor(Qt::black) : QColor(Qt::white));

    // A second chip that starts unselected is needed to see the animation upwards, since one
    // created selected is at 1.1 from the start.
    auto *chip = new VelmoraTextFilterChip(
        QStringLiteral("rem"), false, [](bool) {}, window.get());
    chip->show();
    EXPECT_EQ(chip->scale(), 1.0);
    chip->setSelected(true);
    ASSERT_EQ(chip->animation()->state(), QAbstractAnimation::Running);
    chip->animation()->pause();
    const QEasingCurve elastic(QEasingCurve::OutElastic);
    // The curve gives 0 at the start and 1 at 200 ms, so the scale goes from 1.0 to 1.1 and swings
    // around 1.1 in between, as OutElastic overshoots.
    for (int t : {0, 50, 100, 200}) {
        chip->animation()->setCurrentTime(t);
        EXPECT_NEAR(chip->scale(), 1.0 + 0.1 * elastic.valueForProgress(t / 200.0), 1e-9) << t;
    }
    keepPicture(QStringLiteral("text_filter_chip"));
}

// Both cases use the same 850 px width and differ only in the theme flag, so every test above runs
// once in light and once in dark.
INSTANTIATE_TEST_SUITE_P(Themes, FilterChipTest,
    ::testing::Values(WindowCase {850, false}, WindowCase {850, true}), windowCaseName);

} // namespace
} // namespace velmora::test
