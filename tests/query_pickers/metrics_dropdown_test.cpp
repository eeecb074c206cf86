// The queryable-metric picker on both sides of the 850 px width class, light and dark: groups,
// searches, keys, the provider's states, what it remembers between openings and its texts.

#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/types/readable_names.h"
#include "kit/query_pickers/input/queryable_metrics_dropdown.h"
#include "kit/query_pickers/input/queryable_metrics_dropdown_rules.h"
#include "kit/ui_kit/color/color_mappings.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/snackbar/toast_timer.h"
#include "picker_fixture.h"
#include "support/in_each_language.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSet>

namespace velmora::test {
namespace {

// Drives the metric picker through its trigger, search field and list, and checks which rows it
// offers and what it reports. Below 850 px the trigger opens a bottom sheet and from there on a
// popover, so tests branch on narrow() or skip one side. make() ties the picker to a fake source,
// a hand-driven scroll timer and the picked list; a test then acts, calls flush() and reads rows,
// highlight or picks. The last tests need no picker and compare the catalogue's names and
// descriptions in English and Finnish.
MetricList groupedMetrics()
{
    return {metric("training.distance", "Total distance covered"),
        metric("garmin.training.distance", "Distance from Garmin"), metric("custom.my_load"),
        metric("tags", "Tags of the day"), metric("sleep.duration", "Time asleep")};
}

class MetricsDropdown : public PickerWindowTest
{
protected:
    // Builds a picker in the window and flushes, so the caller gets it ready for use. A callback
    // set by the caller is kept; otherwise picks land in picked.
    QuerableMetricsDropdown2 *make(QuerableMetricsDropdownOptions options)
    {
        if (!options.onMetricSelected)
            options.onMetricSelected
                = [this](const VelmoraQuerableMetric &m) { picked.push_back(m.variable); };
        auto *d = new QuerableMetricsDropdown2(std::move(options), window.get());
        d->move(20, 20);
        d->setMetricsSource(&source);
        auto timer = std::make_unique<ManualToastTimer>();
        // Taken before the move, which empties the unique_ptr. The picker owns the timer from then
        // on, so this pointer is good only while the picker made last is alive.
        scrollTimer = timer.get();
        d->setScrollTimer(std::move(timer));
        d->show();
        flush();
        return d;
    }
    // The list counts as the caller's own, even when empty, so the picker does not take its
    // metrics from the source.
    QuerableMetricsDropdown2 *makeWith(MetricList metrics, QString label = QStringLiteral("Metric"))
    {
        QuerableMetricsDropdownOptions o;
        o.label = std::move(label);
        o.metrics = std::move(metrics);
        return make(std::move(o));
    }

    /// The popover's rows as their texts, headers included.
    static QStringList rows(QuerableMetricsDropdown2 *d)
    {
        QStringList texts;
        // A popover that has no list yet gives no rows.
        if (!d->listView())
            return texts;
        auto *model = d->listView()->model();
        for (int i = 0; i < model->rowCount(); ++i)
            texts << model->index(i, 0).data().toString();
        return texts;
    }
    static QString emptyTitle(QWidget *root)
    {
        auto *title = root->findChild<QLabel *>(QStringLiteral("metric_picker_empty_title"));
        // The label can exist while hidden, so only a visible one counts. An empty string means
        // that no empty state is shown.
        return title && title->isVisible() ? title->text() : QString();
    }
    // Clears first, because the field may still hold a remembered search. The text then goes in
    // key by key, so the filter runs as it does for a user.
    static void type(VelmoraDenseTextField *field, const QString &text)
    {
        field->lineEdit()->clear();
        QTest::keyClicks(field->editor(), text);
        flush();
    }
    // Keys go to the search field's editor, since the list is steered from there while typing goes
    // on.
    static void key(QuerableMetricsDropdown2 *d, Qt::Key k)
    {
        QTest::keyClick(d->searchField()->editor(), k);
        flush();
    }
    // Looked up anew each time, as the sheet goes away when it closes. Null means that none is
    // open.
    MobileBottomSheetContent *sheet() const
    {
        return window->findChild<MobileBottomSheetContent *>();
    }

    FakeMetricsSource source;
    ManualToastTimer *scrollTimer = nullptr;
    // One entry per callback, in order, so comparing the whole list also catches a pick reported
    // twice.
    std::vector<QString> picked;
};

TEST_P(MetricsDropdown, NarrowWindowsOpenTheSheetAndWideOnesThePopover)
{
    auto *d = makeWith(groupedMetrics());
    EXPECT_EQ(d->trigger()->height(), narrow() ? 44 : 38);
    EXPECT_EQ(d->triggerText(), QStringLiteral("Metric"));
    click(d->trigger());
    if (narrow()) {
        ASSERT_NE(sheet(), nullptr);
        EXPECT_FALSE(d->isPopoverOpen());
        auto *panel = window->findChild<QWidget *>(QStringLiteral("metric_picker_sheet"));
        ASSERT_NE(panel, nullptr);
        // QRect::bottom() is top + height - 1, so a panel standing on the window's lower edge ends
        // at height() - 1.
        EXPECT_EQ(panel->geometry().bottom(), window->height() - 1);
        EXPECT_LE(panel->height(), int(window->height() * 0.7));
        // One flat list, the dotless metric included, sorted by variable.
        QStringList flat;
        for (const auto &m : sheet()->filteredMetrics())
            flat << m.variable;
        EXPECT_EQ(flat,
            QStringList({"custom.my_load", "garmin.training.distance", "sleep.duration", "tags",
                "training.distance"}));
        keepPicture(QStringLiteral("metric_picker_sheet"));
    } else {
        ASSERT_TRUE(d->isPopoverOpen());
        EXPECT_EQ(sheet(), nullptr);
        EXPECT_EQ(d->popover()->width(), 600);
        EXPECT_LE(d->popover()->height(), 400);
        // mapTo() turns the trigger's corner into window coordinates, the ones the popover is
        // placed in; 4 px is the gap between the two.
        EXPECT_EQ(d->popover()->geometry().top(),
            d->trigger()->mapTo(window.get(), QPoint(0, 0)).y() + d->trigger()->height() + 4);
        // The popover's surface is the kit's popover colour.
        const QColor surface = kitThemeOf(window.get()).popover;
        // Taken 20 px in from the corner, so the drawing of the edge has no part in the colour.
        const QPoint inside = d->popover()->geometry().bottomRight() - QPoint(20, 20);
        EXPECT_TRUE(near(grab().pixelColor(inside), surface))
            << grab().pixelColor(inside).name().toStdString();
        keepPicture(QStringLiteral("metric_picker_popover"));
    }
}

TEST_P(MetricsDropdown, PopoverGroupsAllSourcesAndIntegrationsAndLeavesOutDotlessNames)
{
    if (narrow())
        GTEST_SKIP() << "the popover opens on wide windows";
    auto *d = makeWith(groupedMetrics());
    d->openPopover();
    flush();
    // Headers are rows of the model too. Names of the form domain.field go under All Sources,
    // custom and integration names under By Integration, each group sorted. "tags" has no dot and
    // fits neither.
    EXPECT_EQ(rows(d),
        QStringList({"All Sources", "sleep.duration", "training.distance", "By Integration",
            "custom.my_load", "garmin.training.distance"}));
    // Row 3 is the By Integration header. Its flag asks for a line above it, to part it from the
    // group before.
    EXPECT_TRUE(d->listView()->model()->index(3, 0).data(Qt::UserRole + 2).toBool()) << "divider";
    EXPECT_EQ(d->listView()->model()->index(1, 0).data(Qt::SizeHintRole).toSize().height(), 40);

    d->closePopover();
    d->setMetrics(MetricList {metric("garmin.sleep.duration"), metric("custom.x")});
    d->openPopover();
    flush();
    // A group without metrics loses its header as well, so By Integration moves up to row 0 and
    // has nothing to be parted from.
    EXPECT_EQ(rows(d), QStringList({"By Integration", "custom.x", "garmin.sleep.duration"}));
    EXPECT_FALSE(d->listView()->model()->index(0, 0).data(Qt::UserRole + 2).toBool())
        << "no divider first";
}

TEST_P(MetricsDropdown, DescriptionsAreSearchedInThePopoverButNotInTheSheet)
{
    auto *d = makeWith(groupedMetrics());
    click(d->trigger());
    if (narrow()) {
        ASSERT_NE(sheet(), nullptr);
        // "asleep" occurs only in the description "Time asleep". The sheet looks at names alone
        // and finds nothing, while "SLEEP" finds sleep.duration, as case does not matter.
        type(sheet()->searchField(), QStringLiteral("ASLEEP"));
        EXPECT_TRUE(sheet()->filteredMetrics().empty());
        EXPECT_EQ(sheet()->emptyTitle(), QStringLiteral("No metrics match your search"));
        type(sheet()->searchField(), QStringLiteral("SLEEP"));
        ASSERT_EQ(sheet()->filteredMetrics().size(), 1u);
    } else {
        type(d->searchField(), QStringLiteral("ASLEEP"));
        // The same search finds the metric here through its description, and the header of its
        // group stays above it.
        EXPECT_EQ(rows(d), QStringList({"All Sources", "sleep.duration"}));
    }
}

TEST_P(MetricsDropdown, BlanksOnlyShowTheEmptyListTextsAndOtherMissesTheNoMatchOnes)
{
    auto *d = makeWith(groupedMetrics());
    click(d->trigger());
    VelmoraDenseTextField *field = narrow() ? sheet()->searchField() : d->searchField();
    QWidget *root = narrow() ? static_cast<QWidget *>(sheet()) : d->popover();
    // Blanks match no metric, but they do not count as a search when the text is chosen. The
    // picker therefore speaks of an empty list although it holds five metrics.
    type(field, QStringLiteral("   "));
    EXPECT_EQ(emptyTitle(root), QStringLiteral("No queryable metrics available yet"));
    type(field, QStringLiteral("zzz"));
    EXPECT_EQ(emptyTitle(root), QStringLiteral("No metrics match your search"));
    keepPicture(QStringLiteral("metric_picker_no_match"));
}

TEST_P(MetricsDropdown, ArrowKeysWrapAndEnterPicksOnlyAHighlightedRow)
{
    if (narrow())
        GTEST_SKIP() << "the popover's keys";
    auto *d = makeWith(groupedMetrics());
    d->openPopover();
    flush();
    // Return without a highlight must neither pick the first row nor close the popover.
    key(d, Qt::Key_Return);
    EXPECT_TRUE(picked.empty());
    EXPECT_TRUE(d->isPopoverOpen());

    key(d, Qt::Key_Up);
    // The highlight counts metrics and not list rows: with four metrics shown the last is 3,
    // though the two headers make six rows.
    EXPECT_EQ(d->highlight(), 3) << "up from none: the last row";
    key(d, Qt::Key_Down);
    EXPECT_EQ(d->highlight(), 0) << "down from the last: the first";
    key(d, Qt::Key_Up);
    EXPECT_EQ(d->highlight(), 3);
    // A held key's repeats do nothing.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    // Sent by hand, because the event's last argument marks it as an auto-repeat, which
    // QTest::keyClick() has no argument for.
    QApplication::sendEvent(d->searchField()->editor(), &repeat);
    EXPECT_EQ(d->highlight(), 3);
    // From 3 this wraps to 0, which is sleep.duration, the first metric under All Sources.
    key(d, Qt::Key_Down);
    key(d, Qt::Key_Return);
    EXPECT_EQ(picked, std::vector<QString>({"sleep.duration"}));
    EXPECT_FALSE(d->isPopoverOpen());

    d->openPopover();
    flush();
    type(d->searchField(), QStringLiteral("zzz"));
    key(d, Qt::Key_Down);
    // With an empty result there is no number to wrap around, so the highlight stays unset instead
    // of becoming 0.
    EXPECT_EQ(d->highlight(), std::nullopt) << "no rows, no highlight";
}

TEST_P(MetricsDropdown, HoverShowsTheDescriptionAndATapPicksOnce)
{
    auto *d = makeWith(groupedMetrics());
    if (narrow()) {
        click(d->trigger());
        ASSERT_NE(sheet(), nullptr);
        auto *list = sheet()->listView();
        // The sheet's list has no headers, so row 1 is the second metric in sorted order.
        click(list->viewport(), list->visualRect(list->model()->index(1, 0)).center());
        EXPECT_EQ(picked, std::vector<QString>({"garmin.training.distance"}));
        EXPECT_EQ(overlay(), nullptr) << "the sheet closed";
        return;
    }
    d->openPopover();
    flush();
    auto *list = d->listView();
    // Row 2 of the list is metric 1, since the All Sources header takes row 0.
    const QRect row = list->visualRect(list->model()->index(2, 0));
    QTest::mouseMove(list->viewport(), row.center());
    QMouseEvent move(QEvent::MouseMove, QPointF(row.center()),
        list->viewport()->mapToGlobal(QPointF(row.center())), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    // The move is also sent directly, so the hover does not rest on the platform delivering the
    // pointer's own move.
    QApplication::sendEvent(list->viewport(), &move);
    flush();
    EXPECT_EQ(d->sidePanelText(), QStringLiteral("Total distance covered"));
    EXPECT_EQ(d->highlight(), 1);
    click(list->viewport(), row.center());
    EXPECT_EQ(picked, std::vector<QString>({"training.distance"}));
    EXPECT_FALSE(d->isPopoverOpen());
    // The picker shows what its owner gives back, not what was tapped.
    EXPECT_EQ(d->triggerText(), QStringLiteral("Metric"));
    d->setSelectedMetric(metric("training.distance"));
    EXPECT_EQ(d->triggerText(), QStringLiteral("training.distance"));
    EXPECT_EQ(d->trigger()->toolTip(), QStringLiteral("training.distance"));
}

// A chosen metric reads by its name in the text colour: a key in the domain's red or yellow read
// as an error on a valid choice.
TEST_P(MetricsDropdown, TheTriggerShowsTheChosenMetricsNameInTheTextColour)
{
    // A plain metric reads by its name, an integration's metric adds the integration in brackets,
    // and a custom one is made from its own identifier: my_load gives "My load".
    const struct
    {
        const char *key;
        const char *name;
    } cases[] = {{"training.distance", "Distance"}, {"activity.active_time", "Active time"},
        {"garmin.training.distance", "Distance (Garmin Connect)"}, {"custom.my_load", "My load"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        QuerableMetricsDropdownOptions o;
        o.label = QStringLiteral("Metric");
        o.metrics = {metric(c.key)};
        o.selectedMetric = metric(c.key);
        auto *d = make(std::move(o));
        // triggerText() keeps the metric's key while shownTriggerText() gives the words on the
        // button. The tooltip carries the key, so the exact metric can still be told.
        EXPECT_EQ(d->triggerText(), QString::fromLatin1(c.key));
        EXPECT_EQ(d->shownTriggerText(), QString::fromLatin1(c.name));
        EXPECT_EQ(d->trigger()->toolTip(), QString::fromLatin1(c.key));
        auto *shown = d->trigger()->findChild<QLabel *>();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), QString::fromLatin1(c.name));
        const QColor domain = getColorForVariable(
            QString::fromLatin1(c.key), dark() ? Brightness::Dark : Brightness::Light);
        if (QString::fromLatin1(c.key).startsWith(u"custom.")) {
            delete d;
            continue; // the user's own metrics have no domain colour: black or white
        }
        const QImage image = d->trigger()->grab().toImage();
        // Goes over the whole trigger and counts the pixels close to the domain's colour. A single
        // one is enough to fail.
        int tinted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                tinted += near(image.pixelColor(x, y), domain) ? 1 : 0;
        EXPECT_EQ(tinted, 0) << "the name is drawn in the domain's colour";
        // The next round puts its picker at the same place in the window, so this one goes first.
        delete d;
    }
}

TEST_P(MetricsDropdown, FollowsTheProvidersStates)
{
    source.all = {metric("training.distance"), metric("training.duration")};
    // While loading it is not yet known which metrics have data, so the picker offers all of them,
    // not an empty list.
    source.loading = true;
    QuerableMetricsDropdownOptions o;
    o.label = QStringLiteral("Metric");
    auto *d = make(std::move(o));
    EXPECT_EQ(d->filteredMetrics().size(), 2u) << "loading: the full list";

    source.loading = false;
    source.initialized = true;
    // The fields are set first and announced after, as the announcement is what makes the picker
    // read them again.
    source.announce();
    flush();
    // Both metrics are still in source.all, but once loading has finished only available counts.
    EXPECT_TRUE(d->filteredMetrics().empty()) << "finished with nothing available";

    source.available = {metric("sleep.duration")};
    source.announce();
    flush();
    ASSERT_EQ(d->filteredMetrics().size(), 1u);
    EXPECT_EQ(d->filteredMetrics()[0].variable, QStringLiteral("sleep.duration"));

    // A list of the caller's own wins, even empty, and the provider is no longer heard.
    d->setMetrics(MetricList {});
    source.available = {metric("x.y"), metric("y.z")};
    source.announce();
    flush();
    // An empty list given by the caller is not the same as no list: there is no fallback to the
    // source, which now offers two metrics.
    EXPECT_TRUE(d->filteredMetrics().empty());
    click(d->trigger());
    QWidget *root = narrow() ? static_cast<QWidget *>(sheet()) : d->popover();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(emptyTitle(root), QStringLiteral("No queryable metrics available yet"));
    keepPicture(QStringLiteral("metric_picker_empty"));
}

TEST_P(MetricsDropdown, ANewSourceReplacesTheOldOne)
{
    QuerableMetricsDropdownOptions o;
    auto *d = make(std::move(o));
    FakeMetricsSource other;
    other.available = {metric("activity.steps")};
    d->setMetricsSource(&other);
    // The new source is read at once, without an announcement or a flush().
    ASSERT_EQ(d->filteredMetrics().size(), 1u);
    // The old source now holds two metrics against one in the new, so the size alone tells which
    // of them was heard.
    source.available = {metric("a.b"), metric("b.c")};
    source.announce();
    flush();
    EXPECT_EQ(d->filteredMetrics().size(), 1u) << "the old source is not heard";
}

TEST_P(MetricsDropdown, ReopeningRestoresTheSearchAndTheScroll)
{
    if (narrow())
        GTEST_SKIP() << "the popover remembers; the sheet starts from the popover's text";
    // The whole catalogue is used because the list must stay long enough to scroll after the
    // search.
    auto *d = makeWith(queryableMetricCatalogue());
    d->openPopover();
    flush();
    type(d->searchField(), QStringLiteral("training"));
    const int rowsBefore = int(rows(d).size());
    d->listView()->verticalScrollBar()->setValue(360);
    d->closePopover();
    flush();

    d->openPopover();
    flush();
    EXPECT_EQ(d->searchField()->text(), QStringLiteral("training"));
    EXPECT_EQ(int(rows(d).size()), rowsBefore);
    EXPECT_EQ(d->listView()->verticalScrollBar()->value(), 0) << "not before the wait";
    // Ends the wait after opening. A scroll bar clamps its value to its range, so a position set
    // before the rows are laid out would be lost.
    scrollTimer->advance(50);
    flush();
    EXPECT_EQ(d->listView()->verticalScrollBar()->value(), 360);
    d->closePopover();
    flush();

    // With a selection the list opens at 40 px per position of the selected metric.
    d->setSelectedMetric(d->filteredMetrics()[5]);
    d->openPopover();
    flush();
    scrollTimer->advance(50);
    flush();
    // Position 5 gives 5 * 40 = 200, and this wins over the 360 px remembered from the last
    // closing.
    EXPECT_EQ(d->listView()->verticalScrollBar()->value(), 200);
    EXPECT_TRUE(d->listView()->model()->index(0, 0).isValid());
}

TEST_P(MetricsDropdown, FinnishTextsFollowTheLanguage)
{
    // Static, so both objects stay valid for whatever still refers to the current language after
    // the test has ended.
    static const AppLocalizationsFi fi;
    static const AppLocalizationsEn en;
    AppLocalizations::setCurrent(fi);
    // The picker is made after the switch to Finnish. Its list is empty, so the first text to read
    // is the one for no metrics.
    auto *d = makeWith({});
    click(d->trigger());
    QWidget *root = narrow() ? static_cast<QWidget *>(sheet()) : d->popover();
    ASSERT_NE(root, nullptr);
    auto *field = root->findChild<VelmoraDenseTextField *>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->label(), QStringLiteral("Haku"));
    EXPECT_EQ(field->hint(), QStringLiteral("Hae..."));
    EXPECT_EQ(emptyTitle(root), QStringLiteral("Kyseltäviä mittareita ei ole vielä saatavilla"));
    type(field, QStringLiteral("q"));
    EXPECT_EQ(emptyTitle(root), QStringLiteral("Yksikään mittari ei vastaa hakuasi"));
    keepPicture(QStringLiteral("metric_picker_finnish"));
    // The language is shared by the whole program and the other tests compare English texts.
    AppLocalizations::setCurrent(en);
}

TEST_P(MetricsDropdown, TheSheetStartsFromThePopoversSearchText)
{
    if (!narrow())
        GTEST_SKIP() << "the sheet opens on narrow windows";
    auto *d = makeWith(groupedMetrics());
    d->setSelectedMetric(metric("sleep.duration"));
    // Widened for a moment so that the popover can open and leave a search text behind.
    window->resize(900, 700);
    flush();
    d->openPopover();
    flush();
    type(d->searchField(), QStringLiteral("dist"));
    d->closePopover();
    // One pixel below the limit of 850, so the widest window that still opens the sheet.
    window->resize(849, 700);
    flush();
    click(d->trigger());
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->searchField()->text(), QStringLiteral("dist"));
    // "dist" finds training.distance and garmin.training.distance.
    EXPECT_EQ(sheet()->filteredMetrics().size(), 2u);
    type(sheet()->searchField(), QStringLiteral("sleep"));
    keepPicture(QStringLiteral("metric_picker_sheet_selected"));
    // The panel stands at the bottom, so this corner of the overlay lies outside it and the click
    // dismisses the sheet without a pick.
    click(overlay(), QPoint(5, 5));
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(picked.empty()) << "dismissed";
}

TEST_P(MetricsDropdown, ASheetLeftOpenClosesWithItsPicker)
{
    if (!narrow())
        GTEST_SKIP() << "the sheet opens on narrow windows";
    auto *d = makeWith(groupedMetrics());
    click(d->trigger());
    ASSERT_NE(overlay(), nullptr);
    // The sheet must not outlast its picker, as a tap in it would then have no picker to report
    // to.
    delete d;
    flush();
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(sheet(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Widths, MetricsDropdown, kPickerWidthCases, windowCaseName);

// The description pane reads the catalogue's description in the interface's language; a
// description of the user's own stays as written.
TEST(MetricDescriptionShown, TheCataloguesDescriptionsReadInTheLanguageShown)
{
    // An unknown variable gives an empty metric instead of a null dereference. The comparison with
    // the table's text then fails and shows the mistake.
    const auto catalogueMetric = [](const char *variable) {
        const VelmoraQuerableMetric *known = findQueryableMetric(QString::fromLatin1(variable));
        return known ? *known : VelmoraQuerableMetric {};
    };
    struct Case
    {
        VelmoraQuerableMetric metric;
        const char *english;
        const char *finnish;
    };
    const Case cases[] = {
        {catalogueMetric("training.distance"), "Total distance covered", "Kuljettu kokonaismatka"},
        {catalogueMetric("training.acwr"),
            "Acute/Chronic Workload Ratio (ATL/CTL, injury risk indicator)",
            "Akuutin ja kroonisen kuormituksen suhde (ATL/CTL, loukkaantumisriskin osoitin)"},
        {catalogueMetric("training.exercise_load"),
            "Exercise load of the training session as a number. Can be found from garmin connect "
            "with the same name.",
            "Harjoituksen kuormitus lukuna. Löytyy Garmin Connectista samalla nimellä."},
        // Zones past the first are made from their number.
        {catalogueMetric("training.hr_zone_3"),
            "HR zone 3. This is the duration of time in the third HR zone. You can set your "
            "custom HR zone limits in the settings page.",
            "Sykealue 3. Aika, joka vietettiin kolmannella sykealueella. Omat sykealueiden rajat "
            "voi "
            "asettaa asetuksissa."},
        {catalogueMetric("training.pace_zone_2"),
            "Pace zone 2. This is the duration of time in the second pace zone. You can set your "
            "custom pace zone limits in the settings page.",
            "Vauhtialue 2. Aika, joka vietettiin toisella vauhtialueella. Omat vauhtialueiden "
            "rajat "
            "voi asettaa asetuksissa."},
        // A metric without a description of its own reads by its name and its record.
        {catalogueMetric("sleep.duration"), "Sleep duration, per night", "Unen kesto, öittäin"},
        {catalogueMetric("activity.hr_resting"), "Resting heart rate, per day",
            "Leposyke, päivittäin"},
        // The user's own words, and a catalogue metric offered with another description.
        {metric("custom.my_load", "Kuorma jota mittaan"), "Kuorma jota mittaan",
            "Kuorma jota mittaan"},
        {metric("training.distance", "Distance from my watch"), "Distance from my watch",
            "Distance from my watch"},
    };
    // Each case is read in both languages; the flag tells which one is current and so which column
    // of the table applies.
    for (const Case &c : cases)
        test::inEachLanguage([&](bool finnish) {
            EXPECT_EQ(metricDescriptionShown(c.metric),
                QString::fromUtf8(finnish ? c.finnish : c.english))
                << c.metric.variable.toStdString() << (finnish ? " in Finnish" : " in English");
        });
}

// No description of the catalogue is left without its Finnish form.
TEST(MetricDescriptionShown, EveryCatalogueDescriptionHasAFinnishForm)
{
    QStringList english;
    test::inEachLanguage([&](bool finnish) {
        if (!finnish)
            return;
        // An empty description is left out, because such a metric reads by its name and record.
        // The variables are gathered first, so one failure names every metric concerned.
        for (const VelmoraQuerableMetric &m : queryableMetricCatalogue())
            if (!m.description.isEmpty() && metricDescriptionShown(m) == m.description)
                english << m.variable;
    });
    EXPECT_TRUE(english.isEmpty()) << english.join(QStringLiteral(", ")).toStdString();
}

// Every metric of the catalogue reaches a picker, a legend and a hover label by its name and
// description: in Finnish neither may be the English words, save a term the glossary
// (l10n/GLOSSARY.md) keeps the same in both languages.
TEST(MetricDescriptionShown, EveryCatalogueMetricHasAFinnishNameAndDescription)
{
    // Names that may read the same in both languages; they are freed from the name comparisons
    // below, but not from those of the descriptions.
    const QSet<QString> sameInBoth {QStringLiteral("VO2 max")};
    // Filled in the English round and read in the Finnish one, so inEachLanguage() has to run
    // English first. The other way round, value() would give empty strings to compare with.
    QHash<QString, QPair<QString, QString>> english;
    QHash<QString, QString> englishBases;
    test::inEachLanguage([&](bool finnish) {
        for (const VelmoraQuerableMetric &m : queryableMetricCatalogue()) {
            const QString name = metricDisplayName(m.variable);
            const QString description = metricDescriptionShown(m);
            if (!finnish) {
                english.insert(m.variable, {name, description});
                // The first two parts of the variable name the metric beneath a roll-up:
                // training.distance.average gives training.distance. A variable of two parts is
                // its own base.
                englishBases.insert(
                    m.variable, metricDisplayName(m.variable.section(QLatin1Char('.'), 0, 1)));
                continue;
            }
            // value() returns a temporary pair; the const reference keeps it alive for as long as
            // the two names are used.
            const auto &[englishName, englishDescription] = english.value(m.variable);
            if (!sameInBoth.contains(name)) {
                EXPECT_NE(name, englishName) << m.variable.toStdString();
            }
            EXPECT_NE(description, englishDescription) << m.variable.toStdString();
            // Words, not a stand-in: neither empty, nor the metric's own identifier or a
            // catalogue key, nor the English words with something added.
            for (const QString &text : {name, description}) {
                EXPECT_FALSE(text.trimmed().isEmpty()) << m.variable.toStdString();
                EXPECT_FALSE(text.contains(m.variable))
                    << m.variable.toStdString() << ": " << text.toStdString();
            }
            // An underscore belongs to identifiers, so one in a name means that a key was shown
            // instead of words.
            EXPECT_FALSE(name.contains(QLatin1Char('_')))
                << m.variable.toStdString() << ": " << name.toStdString();
            // A rolled-up metric's name holds its metric's: in Finnish, in Finnish.
            const QString englishBase = englishBases.value(m.variable);
            // An empty base has to be left out, since its pattern would match at any word boundary
            // and fail every name.
            if (!sameInBoth.contains(name) && !sameInBoth.contains(englishBase)
                && !englishBase.isEmpty()) {
                // Matches whole words only, so a Finnish word that happens to contain the English
                // one is not caught. The base is escaped because a name may hold brackets or other
                // pattern signs.
                const QRegularExpression word(
                    QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(englishBase)));
                EXPECT_FALSE(name.contains(word))
                    << m.variable.toStdString() << ": " << name.toStdString();
            }
            // Every string contains the empty string, so without this check a blank English
            // description would fail each time.
            if (!englishDescription.isEmpty()) {
                EXPECT_FALSE(description.contains(englishDescription))
                    << m.variable.toStdString() << ": " << description.toStdString();
            }
        }
    });
    // One entry per metric shows that the English round ran over the whole catalogue and that no
    // variable occurs twice, as a repeated key would leave the hash smaller.
    EXPECT_EQ(english.size(), qsizetype(queryableMetricCatalogue().size()));
}

} // namespace
} // namespace velmora::test
