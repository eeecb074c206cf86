// The ordering selector on a manual clock: the row limit settles after 500 ms of quiet, only
// digits are taken, the order metric and direction are reported as picked.

#include "kit/query_pickers/input/ordering_selector.h"
#include "kit/query_pickers/input/queryable_metrics_dropdown.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/snackbar/toast_timer.h"
#include "picker_fixture.h"

#include <QClipboard>
#include <QLineEdit>

namespace velmora::test {
namespace {

// Each selector callback appends to its own vector, so a test can check how many reports came as
// well as their values. A test calls make() first, because clock is null until then.
class Ordering : public PickerWindowTest
{
protected:
    OrderingSelector *make(OrderingSelectorOptions o = {})
    {
        // Only an empty metric list is filled in. A test that passes its own metrics keeps them,
        // while the three callbacks below are always replaced.
        if (o.metrics.empty())
            o.metrics = {metric("training.distance"), metric("training.duration")};
        o.onMaxItemsChanged = [this](std::optional<int64_t> v) { limits.push_back(v); };
        o.onOrderByChanged = [this](const QString &v) { orderBys.push_back(v); };
        o.onOrderTypeChanged = [this](OrderType t) { types.push_back(t); };
        auto timer = std::make_unique<ManualToastTimer>();
        // The raw pointer is taken before the timer is moved into the selector. After that it is
        // valid only while the timer lives, so it must not be used once the selector is gone.
        clock = timer.get();
        // With window as parent, a selector that the test does not delete goes when TearDown
        // resets the window. The vectors its callbacks write to still exist then.
        auto *s = new OrderingSelector(std::move(o), window.get(), std::move(timer));
        s->setGeometry(16, 16, 500, 260);
        s->show();
        flush();
        return s;
    }
    static void typeKeys(OrderingSelector *s, const QString &keys)
    {
        // Keys go to the inner editor, as a user's would. Flushing handles events but does not
        // move the manual clock, so the wait advances only through clock->advance().
        QTest::keyClicks(s->maxItemsField()->editor(), keys);
        flush();
    }

    ManualToastTimer *clock = nullptr;
    std::vector<std::optional<int64_t>> limits;
    std::vector<QString> orderBys;
    std::vector<OrderType> types;
};

TEST_P(Ordering, ABurstOfDigitsReportsOnceAfterTheQuietTime)
{
    auto *s = make();
    typeKeys(s, QStringLiteral("2"));
    clock->advance(300);
    typeKeys(s, QStringLiteral("5"));
    clock->advance(300);
    typeKeys(s, QStringLiteral("0"));
    // Each key restarts the wait. By now 300 + 300 + 499 = 1099 ms have passed since the "2" but
    // only 499 since the "0", so nothing is due until one more millisecond passes.
    clock->advance(499);
    EXPECT_TRUE(limits.empty());
    clock->advance(1);
    EXPECT_EQ(limits, (std::vector<std::optional<int64_t>> {250}));
    keepPicture(QStringLiteral("ordering_selector"));

    // Clearing reports none; going back to the earlier text within the wait still reports it.
    s->maxItemsField()->lineEdit()->selectAll();
    QTest::keyClick(s->maxItemsField()->editor(), Qt::Key_Backspace);
    clock->advance(500);
    ASSERT_EQ(limits.size(), 2u);
    // An emptied field is a report of its own, carrying nullopt, and is not skipped as missing
    // input.
    EXPECT_EQ(limits[1], std::nullopt);
    // Typing 7 and removing it leaves the field as empty as at the last report. The third entry
    // shows that an edit is reported even when the value equals the previous one.
    typeKeys(s, QStringLiteral("7"));
    QTest::keyClick(s->maxItemsField()->editor(), Qt::Key_Backspace);
    clock->advance(500);
    ASSERT_EQ(limits.size(), 3u);
    EXPECT_EQ(limits[2], std::nullopt);
}

TEST_P(Ordering, OnlyDigitsAreTakenUpToEighteen)
{
    auto *s = make();
    typeKeys(s, QStringLiteral("a-1+b2."));
    EXPECT_EQ(s->maxItemsField()->text(), QStringLiteral("12"));
    s->maxItemsField()->lineEdit()->clear();
    // Pasting bypasses the key events, so the digit filter has to hold on this path too. The
    // spaces inside "3 0 0" are dropped and the digits join up.
    QApplication::clipboard()->setText(QStringLiteral("limit: 3 0 0 rows"));
    s->maxItemsField()->lineEdit()->paste();
    flush();
    EXPECT_EQ(s->maxItemsField()->text(), QStringLiteral("300"));
    s->maxItemsField()->lineEdit()->clear();
    typeKeys(s, QStringLiteral("99999999999999999999999"));
    // Eighteen nines still fit in int64_t, whose maximum is about 9.22e18. A nineteenth digit
    // could exceed it.
    EXPECT_EQ(s->maxItemsField()->text().size(), 18);
    clock->advance(500);
    ASSERT_FALSE(limits.empty());
    EXPECT_EQ(limits.back(), std::optional<int64_t>(999999999999999999LL));
}

TEST_P(Ordering, APendingEditIsDroppedWhenTheSelectorCloses)
{
    auto *s = make();
    typeKeys(s, QStringLiteral("4"));
    delete s;
    // The timer was handed to the selector, so the pointer is cleared along with it.
    clock = nullptr;
    EXPECT_TRUE(limits.empty());
}

TEST_P(Ordering, ShowsTheOwnersValuesAndReportsPicks)
{
    OrderingSelectorOptions o;
    o.maxItems = 25;
    o.orderBy = QStringLiteral("training.duration");
    auto *s = make(o);
    EXPECT_EQ(s->maxItemsField()->text(), QStringLiteral("25"));
    EXPECT_EQ(s->orderByPicker()->triggerText(), QStringLiteral("training.duration"));
    EXPECT_EQ(s->orderTypeSelector()->shownText(), QStringLiteral("ascending"));
    EXPECT_EQ(s->orderTypeSelector()->itemLabels(), QStringList({"ascending", "descending"}));
    // Filling in the initial values must not count as an edit, or the owner would be told about
    // its own settings.
    EXPECT_TRUE(types.empty()) << "nothing until the user picks";
    EXPECT_TRUE(limits.empty());

    // The picker offers the provider's metrics; a pick is reported at once.
    FakeMetricsSource provider;
    provider.available = {metric("training.hrv"), metric("sleep.duration")};
    s->orderByPicker()->setMetricsSource(&provider);
    // The popover steps run only in the 850 px cases.
    if (narrow())
        return;
    s->orderByPicker()->openPopover();
    flush();
    ASSERT_TRUE(s->orderByPicker()->isPopoverOpen());
    // One Down and then Return picks sleep.duration, the second metric in the provider's list.
    QTest::keyClick(s->orderByPicker()->searchField()->editor(), Qt::Key_Down);
    QTest::keyClick(s->orderByPicker()->searchField()->editor(), Qt::Key_Return);
    flush();
    EXPECT_EQ(orderBys, std::vector<QString>({"sleep.duration"}));
    // A pick is only reported. The trigger keeps showing the orderBy it was built with until the
    // owner supplies a new one.
    EXPECT_EQ(s->orderByPicker()->triggerText(), QStringLiteral("training.duration"))
        << "the owner rebuilds";
    delete s;
}

TEST_P(Ordering, NoneAndUnknownOrderKeysShowThePickersLabel)
{
    // The word "none" and a key absent from the metric list end the same way, with the placeholder
    // label. The direction is shown regardless of whether the key resolves.
    for (const char *key : {"none", "no.such.metric"}) {
        OrderingSelectorOptions o;
        o.orderBy = QString::fromUtf8(key);
        o.orderType = OrderType::descending;
        auto *s = make(o);
        EXPECT_EQ(s->orderByPicker()->triggerText(), QStringLiteral("Order by")) << key;
        EXPECT_EQ(s->orderTypeSelector()->shownText(), QStringLiteral("descending"));
        delete s;
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, Ordering, kPickerWidthCases, windowCaseName);

TEST(OrderingRules, ReadAndLabel)
{
    EXPECT_EQ(keepMaxItemsDigits(QStringLiteral("1a2-3")), QStringLiteral("123"));
    EXPECT_EQ(readMaxItems(QString()), std::nullopt);
    // Leading zeros are accepted and vanish in the number, so 007 reads as 7.
    EXPECT_EQ(readMaxItems(QStringLiteral("007")), std::optional<int64_t>(7));
    EXPECT_EQ(orderTypeLabel(OrderType::descending), QStringLiteral("descending"));
    // Without a key there is no match, even though the list has a metric to offer.
    EXPECT_EQ(orderByMetric({metric("a.b")}, std::nullopt), std::nullopt);
}

} // namespace
} // namespace velmora::test
