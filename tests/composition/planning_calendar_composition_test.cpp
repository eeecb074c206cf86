// The planning calendar through the program's start-up: the planning page (page 4) shows it
// beside the template sidebar over the real stores.
// The month shows link badges on past days and strips, takes templates (never planned sessions)
// and plans from its menu; the week places every session of a slot side by side, moves a
// dragged block to its slot keeping the record's other fields, opens the scheduling dialog from
// a slot, shows one hover card after a rest and closes it after the pointer leaves it, and
// deletes with and without a Garmin schedule; the dialogs keep or change the time as picked,
// report a failed save, and link and unlink with the badges following; the titles stay bold in
// either theme and language.
#include "core/foundation/l10n/texts/planning_texts.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/planning_state.h"
#include "features/planning/planning_use_cases.h"
#include "features/planning/session_links.h"
#include "features/planning/template_tags.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/snackbar/velmora_toaster.h"
#include "kit/ui_kit/theme/app_theme.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/velmora_widgets/velmora_widget_style.h"
#include "stores/database/velmora_database.h"
#include "support/app_composition_fixture.h"
#include "support/fake_backend.h"
#include "support/wait_until.h"
#include "views/calendar_widgets/week_calendar_parts.h"
#include "views/planning/planning_calendar_rules.h"
#include "views/planning/planning_calendar_views.h"
#include "views/planning_page/planning_page.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace velmora::test {
namespace {

/// The program's planned-session store, refusing saves.
class RefusingPlannedStore final : public AbstractPlannedTrainingSessionRepository
{
public:
    // Shares ownership of the real store, so every method but the single-record save works on the
    // program's own records.
    explicit RefusingPlannedStore(std::shared_ptr<AbstractPlannedTrainingSessionRepository> inner)
        : m_inner(std::move(inner))
    {
    }
    std::vector<PlannedTrainingSession> getPlannedSessions() override
    {
        return m_inner->getPlannedSessions();
    }
    // Drops the session without touching the inner store and returns a failure, so a refused save
    // leaves the stored records and their listeners as they were.
    VoidResult savePlannedSession(const PlannedTrainingSession &) override
    {
        return VoidResult::failure(QStringLiteral("disk full"));
    }
    VoidResult updatePlannedSession(const PlannedTrainingSession &s) override
    {
        return m_inner->updatePlannedSession(s);
    }
    // The batch write still reaches the inner store; the refusal covers the single-record save
    // alone.
    VoidResult savePlannedSessions(
        const std::vector<RecordWrite<PlannedTrainingSession>> &writes) override
    {
        return m_inner->savePlannedSessions(writes);
    }
    VoidResult deletePlannedSession(const QString &id) override
    {
        return m_inner->deletePlannedSession(id);
    }
    std::vector<PlannedTrainingSession> getPlannedSessionsForDateRange(
        const DateTime &start, const DateTime &end) override
    {
        return m_inner->getPlannedSessionsForDateRange(start, end);
    }
    std::optional<PlannedTrainingSession> getSessionByIntegrationId(
        const QString &externalId, const QString &source) override
    {
        return m_inner->getSessionByIntegrationId(externalId, source);
    }
    // The listener is registered with the inner store, so a state built over this wrapper hears of
    // changes made through the real one. The id returned is the inner store's, which is why
    // unsubscribe can pass it on unchanged.
    int subscribe(RecordListListener<PlannedTrainingSession> listener) override
    {
        return m_inner->subscribe(std::move(listener));
    }
    void unsubscribe(int id) override { m_inner->unsubscribe(id); }

private:
    std::shared_ptr<AbstractPlannedTrainingSessionRepository> m_inner;
};

// Gives the tests the calendar inside the started program, with helpers that write through the
// real store and wait until the planning state has caught up. Each test calls startApp() first,
// since the helpers look their services up in the running program.
class PlanningCalendarComposition : public AppCompositionTest
{
protected:
    // Set by openCalendar() and null before it. It points at a page the window owns, so a test
    // that leaves the page calls openCalendar() again before it uses the sidebar or the calendar.
    PlanningPage *m_page = nullptr;

    // Opens the planning page and returns its calendar, or null when no planning page comes up;
    // callers assert on the result before they go on.
    MultiLevelCalendarWidget *openCalendar()
    {
        // A fixed size set before the page is shown gives cells, slots and saved pictures the same
        // room in every test.
        window()->resize(1400, 900);
        QWidget *shown = showPage(page::planning);
        if (!shown)
            return nullptr;
        // The widget handed back may be the planning page itself or one that contains it, so the
        // cast is tried first and the search among the children second.
        m_page = qobject_cast<PlanningPage *>(shown);
        if (!m_page)
            m_page = shown->findChild<PlanningPage *>();
        return m_page ? m_page->calendar() : nullptr;
    }

    // Saves a template with fixed amounts and returns its id for plan(). The hover card check
    // relies on these amounts: 1.5 hours reads "1h 30m" and 12345 reads "12.3 km".
    QString saveTemplate(const QString &title, WorkoutType type)
    {
        TrainingSessionTemplate t;
        t.title = title;
        t.workoutType = type;
        t.totalTimePlanned = 1.5;
        t.distancePlanned = 12345;
        return savePlanningTemplate(t);
    }

    // Writes a planned session straight to the store under an id chosen by the test, so the test
    // can find that record again later. It returns void because ASSERT_TRUE leaves the function
    // with a bare return.
    void plan(const QString &id, const QString &templateId, const DateTime &when,
        std::optional<QString> notes = std::nullopt, std::optional<QString> schedule = std::nullopt)
    {
        PlannedTrainingSession s;
        s.id = id;
        s.templateId = templateId;
        s.scheduledDate = when;
        s.createdDate = DateTime::nowLocal();
        s.notes = notes;
        s.garminScheduleId = schedule;
        ASSERT_TRUE(store()->savePlannedSession(s).isSuccess());
        auto state = service<PlanningState>();
        // The save reaches the store first and the planning state through its own update. Without
        // this wait a test could open the calendar over a list that lacks the new session.
        ASSERT_TRUE(waitUntil([&] {
            for (const auto &p : state->plannedSessions())
                if (p.id == id)
                    return true;
            return false;
        }));
    }

    std::shared_ptr<AbstractPlannedTrainingSessionRepository> store() const
    {
        return service<AbstractPlannedTrainingSessionRepository>();
    }

    // Looks the record up in the store and not in the planning state or the calendar, so a check
    // on it tells what was really written. An id that is not there gives nullopt.
    std::optional<PlannedTrainingSession> stored(const QString &id) const
    {
        for (const auto &s : store()->getPlannedSessions())
            if (s.id == id)
                return s;
        return std::nullopt;
    }

    /// Shows a date and waits for its load.
    static bool showDate(CalendarState *state, const DateTime &date)
    {
        // The date is set before the reload is asked for, so the load that is waited on reads the
        // period around the new date.
        state->setCurrentDate(date);
        bool ended = false;
        state->reloadCurrentView([&] { ended = true; });
        // The callback ends the first wait; the second covers a load of the same view that is
        // still running then. It looks at the current view mode, so a test switches the mode
        // before it calls this helper.
        return waitUntil([&] { return ended; })
            && waitUntil([&] { return !state->cache(state->viewMode()).isLoading; });
    }

    /// A drag entering and dropping at a point; whether the drop was taken.
    static bool drop(QWidget *target, QPoint at, QMimeData *data)
    {
        // Takes ownership of the data, because Qt's drag events only point at it. Callers pass a
        // new object for each drop and must not use it afterwards.
        std::unique_ptr<QMimeData> owned(data);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        // As in a real drag, a target that refuses the enter event is never sent the drop.
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &dropped);
        // Lets the dialog or reload started by the drop come up before the caller looks for it.
        settle();
        return dropped.isAccepted();
    }

    // Returns the first visible widget of the type under the window, or null. Hidden ones are
    // passed over, since a dialog that is closing can outlive its time on screen. With two of one
    // type open the result would be whichever comes first, so tests wait for null before opening
    // the next.
    template<typename T> T *shownDialog() const
    {
        for (T *w : window()->findChildren<T *>())
            if (w->isVisible())
                return w;
        return nullptr;
    }

    // Finds the button by its English text, so it works while the program is shown in English.
    void cancel(QWidget *content)
    {
        for (auto *b : content->findChildren<VelmoraButtonBase *>())
            if (b->text() == QStringLiteral("Cancel") && b->isVisible()) {
                click(b);
                // Stops at the first match: the click may close the dialog and destroy the other
                // buttons in the list.
                break;
            }
    }

    // Compares the toast's message and not its title. The match is exact, so the session title and
    // the time inside a message are checked along with it.
    bool toastReads(const QString &message) const
    {
        auto toaster = service<VelmoraToaster>();
        return toaster && toaster->message() == message;
    }

    // Saves the window as name_light and then name_dark. The theme is switched for real, so widget
    // pointers held by the caller must survive a theme change.
    void grabBothThemes(const QString &name)
    {
        auto theme = service<ThemeController>();
        for (bool dark : {false, true}) {
            if (theme)
                theme->setDarkMode(dark);
            settle();
            saveGrab(window(), name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
        }
        // Goes back to light, so the steps after a grab start from the same theme whichever grab
        // came before.
        if (theme)
            theme->setDarkMode(false);
        settle();
    }
};

TEST_F(PlanningCalendarComposition, the_month_shows_badges_takes_templates_and_links)
{
    ASSERT_NE(startApp(), nullptr);
    // The imported sessions supply the completed runs that the plans of the past two days are
    // matched against; without them there would be nothing to link.
    ASSERT_GT(importReferenceSessions(4), 0);
    auto state = service<PlanningState>();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
    const QString tempo = saveTemplate(QStringLiteral("Tempo"), WorkoutType::run);
    const QDate today = QDate::currentDate();
    const QDate yesterday = today.addDays(-1);
    const QDate earlier = today.addDays(-2);
    // Yesterday gets two plans and one of them is linked below, which gives the badge "1/2". The
    // day before gets a single plan, so its badge can go from "0/1" to "1/1" and back.
    plan(QStringLiteral("p-linked"), tempo, DateTime::fromLocalDate(yesterday, QTime(7, 0)));
    plan(QStringLiteral("p-open"), tempo, DateTime::fromLocalDate(yesterday, QTime(12, 0)));
    plan(QStringLiteral("p-earlier"), tempo, DateTime::fromLocalDate(earlier, QTime(7, 0)));
    plan(QStringLiteral("p-today"), tempo, DateTime::fromLocalDate(today, QTime(18, 0)));
    plan(QStringLiteral("p-gone"), QStringLiteral("no-such-template"),
        DateTime::fromLocalDate(today, QTime(19, 0)));
    auto linking = service<SessionLinkingService>();
    const auto candidates = linking->getPossibleMatchesForPlannedSession(*stored("p-linked"));
    ASSERT_FALSE(candidates.empty());
    // Empty until the callback runs, so the wait can tell "no answer yet" from an answer of false.
    std::optional<bool> linked;
    state->createManualLink(QStringLiteral("p-linked"), candidates.front().id, std::nullopt,
        [&](bool ok) { linked = ok; });
    ASSERT_TRUE(waitUntil([&] { return linked.has_value(); }));
    ASSERT_TRUE(*linked);

    MultiLevelCalendarWidget *calendar = openCalendar();
    ASSERT_NE(calendar, nullptr);
    CalendarState *cs = calendar->state();
    // Shows the month of yesterday and not that of today: on 1 May the linked day is 30 April,
    // which belongs to the month before.
    ASSERT_TRUE(showDate(cs, DateTime::fromLocalDate(yesterday)));
    settle();
    MonthCalendarView *month = calendar->monthView();
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(calendar->titleText(), calendarDisplayTitle(CalendarViewMode::month, yesterday));
    EXPECT_EQ(month->weekButtonTexts().size(), monthGridRows(yesterday));
    // December 2026 ends on a Thursday: no row of January's days alone.
    ASSERT_TRUE(showDate(cs, DateTime::local(2026, 12, 15, 12)));
    settle();
    // 1 December 2026 is a Tuesday, so the first row starts on Monday 30 November, week 49. The
    // last row starts on Monday 28 December, week 53, and holds the 31st. That makes five rows.
    EXPECT_EQ(calendar->monthView()->weekButtonTexts(),
        (QStringList {"W49", "W50", "W51", "W52", "W53"}));
    ASSERT_TRUE(showDate(cs, DateTime::fromLocalDate(yesterday)));
    settle();
    // The view is asked for again after the month has changed twice, since the earlier pointer may
    // belong to a view that has been replaced.
    month = calendar->monthView();
    ASSERT_NE(month, nullptr);
    MonthDayWidget *before = month->dayWidget(yesterday);
    ASSERT_NE(before, nullptr);
    // The badge reads linked plans over all plans of the day: p-linked has a link and p-open has
    // none.
    EXPECT_EQ(before->badge(), (LinkBadge {QStringLiteral("1/2"), LinkBadge::Tone::someLinked}));
    ASSERT_GE(before->strips().size(), 3u); // two plans, the day's run
    EXPECT_EQ(before->strips()[0].label, QStringLiteral("Tempo"));
    EXPECT_EQ(before->strips()[0].color, sessionColor::red);
    EXPECT_TRUE(before->strips()[0].isPlanned);
    EXPECT_FALSE(before->strips()[2].isPlanned);
    // Each strip says what it is, not only its colour.
    EXPECT_EQ(before->stripText(0), QStringLiteral("Tempo"));
    EXPECT_FALSE(before->stripText(2).isEmpty());
    // The day's run reads by its sport's name in the language shown, never its stored type.
    const auto runStrip = [&](const QString &sport) {
        // Looks the cell up on each call and returns false while it is missing, so it can be
        // polled while a language change redraws the month.
        MonthDayWidget *cell
            = calendar->monthView() ? calendar->monthView()->dayWidget(yesterday) : nullptr;
        return cell && cell->strips().size() >= 3
            && cell->strips()[2].label.startsWith(sport + QStringLiteral(" \u00b7 "));
    };
    EXPECT_TRUE(runStrip(QStringLiteral("Running"))) << before->strips()[2].label.toStdString();
    chooseLanguage("fi");
    EXPECT_TRUE(waitUntil([&] { return runStrip(QStringLiteral("Juoksu")); }));
    chooseLanguage("en");
    EXPECT_TRUE(waitUntil([&] { return runStrip(QStringLiteral("Running")); }));
    month = calendar->monthView();
    ASSERT_NE(month, nullptr);
    // On the first day of a month today lies outside the month shown, so these checks are left out
    // then.
    if (today.month() == yesterday.month()) {
        MonthDayWidget *now = month->dayWidget(today);
        ASSERT_NE(now, nullptr);
        EXPECT_FALSE(now->badge()); // today never shows the badge
        // A plan whose template is gone reads "Session" in grey.
        ASSERT_GE(now->strips().size(), 2u);
        // Planned strips follow the time of day: p-today at 18:00 is strip 0 and p-gone at 19:00
        // is strip 1.
        EXPECT_EQ(now->strips()[1].label, QStringLiteral("Session"));
        EXPECT_EQ(now->strips()[1].color, sessionColor::grey);
    }
    grabBothThemes(QStringLiteral("planning_month"));

    // Linking the earlier day's plan to its run, then unlinking it, moves its badge each time.
    if (MonthDayWidget *cell = month->dayWidget(earlier)) {
        // Checked when the month shown has a cell for that day; near the start of a month there
        // may be none.
        EXPECT_EQ(cell->badge(), (LinkBadge {QStringLiteral("0/1"), LinkBadge::Tone::noneLinked}));
    }
    PlanningCalendarContext *context = calendar->context();
    // Handed to the linking dialogs as the step after a change. The badges come from the
    // calendar's loaded data, so they move once this reload has run.
    auto reload = [cs] { cs->reloadCurrentView(); };
    showManualSessionLinkingDialog(
        calendar, *stored("p-earlier"), context->services().dialogs, reload);
    auto *linkDialog = shownDialog<ManualSessionLinkingContent>();
    ASSERT_NE(linkDialog, nullptr);
    // The candidates load after the dialog is on screen, and the list has to be there before a row
    // can be selected.
    ASSERT_TRUE(waitUntil([&] { return !linkDialog->isLoading(); }));
    ASSERT_FALSE(linkDialog->availableSessions().empty());
    // The button depends on the selection: it is absent with no row chosen and offered after the
    // first toggle.
    EXPECT_FALSE(linkDialog->offersLinkButton());
    linkDialog->toggleSelection(linkDialog->availableSessions().front().id);
    EXPECT_TRUE(linkDialog->offersLinkButton());
    grabBothThemes(QStringLiteral("planning_link_dialog"));
    linkDialog->linkSessions();
    ASSERT_TRUE(
        waitUntil([&] { return toastReads(QStringLiteral("Sessions linked successfully")); }));
    // Polled, because the toast and the calendar's reload end at different times. A month without
    // a cell for that day passes at once.
    ASSERT_TRUE(waitUntil([&] {
        auto *cell = calendar->monthView() ? calendar->monthView()->dayWidget(earlier) : nullptr;
        return !cell
            || cell->badge() == LinkBadge {QStringLiteral("1/1"), LinkBadge::Tone::allLinked};
    }));
    // The session is read from the store again for the second opening, and the dialog is expected
    // to find the link made a moment ago.
    showManualSessionLinkingDialog(
        calendar, *stored("p-earlier"), context->services().dialogs, reload);
    linkDialog = shownDialog<ManualSessionLinkingContent>();
    ASSERT_NE(linkDialog, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !linkDialog->isLoading(); }));
    ASSERT_TRUE(linkDialog->existingLink().has_value());
    linkDialog->unlink();
    ASSERT_TRUE(
        waitUntil([&] { return toastReads(QStringLiteral("Session unlinked successfully")); }));
    ASSERT_TRUE(waitUntil([&] {
        auto *cell = calendar->monthView() ? calendar->monthView()->dayWidget(earlier) : nullptr;
        return !cell
            || cell->badge() == LinkBadge {QStringLiteral("0/1"), LinkBadge::Tone::noneLinked};
    }));

    // A click on a day opens its detail: 40 px hour slots, and it follows the calendar when a
    // session is moved there.
    MonthDayWidget *dayCell = calendar->monthView()->dayWidget(yesterday);
    ASSERT_NE(dayCell, nullptr);
    click(dayCell);
    // The day detail is built from the same column widget as the week view, so slots, blocks and
    // drops are checked in the same way here.
    auto *detail
        = qobject_cast<WeekDayColumn *>(visibleWidget(QStringLiteral("day_detail_column")));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->slots(), dayDetailSlotLayout());
    // Two blocks for p-linked at 07:00 and p-open at 12:00; the completed run of that day is not
    // among the planned ones.
    ASSERT_EQ(detail->plannedBlocks().size(), 2);
    EXPECT_FALSE(detail->plannedBlocks()[0]->showsTags());
    grabBothThemes(QStringLiteral("planning_day_detail"));
    // Slots are counted by the hour, so the centre of slot 15 stands for 15:00 and p-open moves
    // there from 12:00.
    ASSERT_TRUE(drop(detail, detail->slotRect(15).center(), plannedSessionMimeData("p-open")));
    ASSERT_TRUE(waitUntil([&] { return toastReads(QStringLiteral("Moved \"Tempo\" to 15:00")); }));
    // The blocks are fetched anew on each pass, since the reload after the move may replace them.
    // The centre is tested and not the whole rectangle, so a margin around the block does no harm.
    ASSERT_TRUE(waitUntil([&] {
        for (HoverableSessionWidget *b : detail->plannedBlocks())
            if (b->session().id == QStringLiteral("p-open"))
                return detail->slotRect(15).contains(b->geometry().center());
        return false;
    }));
    // Escape closes the dialog: its overlay takes the key.
    QWidget *overlay = detail;
    // Climbs the parents and compares class names through Qt's meta-object, so the overlay's type
    // need not be known here. The loop ends with null if no parent matches.
    while (overlay && !QByteArray(overlay->metaObject()->className()).contains("ModalOverlay"))
        overlay = overlay->parentWidget();
    ASSERT_NE(overlay, nullptr);
    // The key goes straight to the overlay, so the result does not depend on which widget has the
    // focus.
    QTest::keyClick(overlay, Qt::Key_Escape);
    settle();
    ASSERT_TRUE(waitUntil([&] { return !visibleWidget(QStringLiteral("day_detail_dialog")); }));

    // A template dropped on 14 May opens the dialog at 09:00 with the template fixed.
    const QDate may14(today.year(), 5, 14);
    ASSERT_TRUE(showDate(cs, DateTime::fromLocalDate(may14)));
    settle();
    MonthDayWidget *cell = calendar->monthView()->dayWidget(may14);
    ASSERT_NE(cell, nullptr);
    // A planned session is refused by a month cell.
    EXPECT_FALSE(drop(cell, cell->rect().center(), plannedSessionMimeData("p-today")));
    EXPECT_EQ(shownDialog<TemplateAssignmentContent>(), nullptr);
    // The sidebar's card carries the template as it is dragged.
    TemplateDragRow *row = nullptr;
    // The sidebar fills from the planning state after the page is shown. Waiting for the
    // template's id, and not just for any row, makes sure that the drag below carries the Tempo
    // template.
    ASSERT_TRUE(waitUntil([&] {
        const auto rows = m_page->sidebar()->rows();
        row = rows.empty() ? nullptr : rows.front();
        return row && row->templateShown().id == tempo;
    }));
    // Uses the data the sidebar row itself makes, so both ends of the drag are tested together;
    // drop() frees it.
    ASSERT_TRUE(drop(cell, cell->rect().center(), row->dragData()));
    auto *dialog = shownDialog<TemplateAssignmentContent>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->selectedDateTime(), DateTime::fromLocalDate(may14, QTime(9, 0)));
    EXPECT_FALSE(dialog->showsTemplateList());
    EXPECT_TRUE(dialog->isScheduleEnabled());
    grabBothThemes(QStringLiteral("planning_schedule_dialog"));
    cancel(dialog);
    ASSERT_TRUE(waitUntil([&] { return !shownDialog<TemplateAssignmentContent>(); }));

    // "Plan Session" on the same day opens it at 00:00 with the list; Schedule waits for a row.
    auto items = cell->menuItems();
    // The entries are kept, since the second one is tapped further down, after the dialog opened
    // by the first has been cancelled.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].label, QStringLiteral("Plan Session"));
    EXPECT_EQ(items[1].label, QStringLiteral("Go to Week View"));
    items[0].onTap();
    settle();
    dialog = shownDialog<TemplateAssignmentContent>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->selectedDateTime(), DateTime::fromLocalDate(may14));
    EXPECT_TRUE(dialog->showsTemplateList());
    EXPECT_FALSE(dialog->isScheduleEnabled());
    dialog->selectTemplate(tempo);
    EXPECT_TRUE(dialog->isScheduleEnabled());
    cancel(dialog);
    ASSERT_TRUE(waitUntil([&] { return !shownDialog<TemplateAssignmentContent>(); }));
    // Two dialogs were opened on this day and both were cancelled, so neither may have written a
    // plan. The same date as start and end asks for that whole day.
    EXPECT_EQ(store()
                  ->getPlannedSessionsForDateRange(
                      DateTime::fromLocalDate(may14), DateTime::fromLocalDate(may14))
                  .size(),
        0u);

    // "Go to Week View" shows that week.
    items[1].onTap();
    ASSERT_TRUE(waitUntil([&] { return calendar->weekView() != nullptr; }));
    EXPECT_EQ(cs->currentWeek(), calendarMondayOnOrBefore(may14));

    // With the week view loaded once, the month's "Go to Week View" for another week reads
    // that week: its session shows at once, not after leaving the page.
    const QDate july10(today.year(), 7, 10);
    plan(QStringLiteral("p-july"), tempo, DateTime::fromLocalDate(july10, QTime(9, 0)));
    // The week view has to finish loading the week of 14 May first, or the check below could pass
    // on a first load instead of a reload for another week.
    ASSERT_TRUE(waitUntil([&] { return !cs->cache(CalendarViewMode::week).isLoading; }));
    // Back to month before the date changes, because showDate() waits for the load of the view
    // mode that is current.
    cs->setViewMode(CalendarViewMode::month);
    ASSERT_TRUE(showDate(cs, DateTime::fromLocalDate(july10)));
    ASSERT_TRUE(waitUntil(
        [&] { return calendar->monthView() && calendar->monthView()->dayWidget(july10); }));
    auto julyItems = calendar->monthView()->dayWidget(july10)->menuItems();
    ASSERT_EQ(julyItems.size(), 2u);
    julyItems[1].onTap();
    // Asks the calendar's own data for the day and not the store. The store has held the July
    // session since plan(), so a calendar still on the May week would fail here.
    ASSERT_TRUE(waitUntil([&] {
        return calendar->weekView() != nullptr && cs->plannedSessionsForDate(july10).size() == 1;
    })) << "the week view showed the week it had loaded before";
    EXPECT_EQ(cs->currentWeek(), calendarMondayOnOrBefore(july10));
    settle();
    saveGrab(window(), QStringLiteral("planning_go_to_week_view"));
}

// The week drawn as soon as it is chosen: its hour slots fill the visible part of the scroll
// area, with no scroll needed to bring them in.
TEST_F(PlanningCalendarComposition, the_week_shows_its_slots_without_a_scroll)
{
    ASSERT_NE(startApp(), nullptr);
    auto state = service<PlanningState>();
    ASSERT_TRUE(waitUntil([&] { return state && !state->isLoading(); }));
    MultiLevelCalendarWidget *calendar = openCalendar();
    ASSERT_NE(calendar, nullptr);
    settle();
    click(visibleWidget(QStringLiteral("calendar_week_button")));
    ASSERT_TRUE(waitUntil([&] { return calendar->weekView() != nullptr; }));
    settle();
    WeekCalendarView *week = calendar->weekView();
    QScrollArea *scroll = week->scrollArea();
    // Seven visible columns with a real height mean that the layout has run; a column just created
    // could exist with no useful size yet, and the geometry below would say nothing.
    ASSERT_TRUE(waitUntil([&] {
        QWidget *content = scroll->widget();
        return content && content->isVisible() && week->columns().size() == 7
            && week->columns().front()->isVisible() && week->columns().front()->height() > 100;
    })) << (scroll->widget() ? scroll->widget()->isVisible() : false);
    QWidget *content = scroll->widget();
    // Maps the viewport's corner into the content's coordinates, so that it can be compared with
    // the columns. With the scroll bar at 420, for example, the top of this rectangle is 420.
    const QRect shown
        = QRect(content->mapFrom(scroll->viewport(), QPoint()), scroll->viewport()->size());
    // Any overlap is enough: a column is taller than the viewport can show at once, so it cannot
    // be expected to lie inside it.
    EXPECT_TRUE(shown.intersects(week->columns().front()->geometry()))
        << shown.top() << " " << week->columns().front()->geometry().top();
    grabBothThemes(QStringLiteral("planning_week_first_shown"));
}

/// The share of the widget's pixels that the window shows as a fresh paint of it would: what
/// the screen holds, not what a render now makes.
double shownAsPainted(QWidget *widget)
{
    // Compares two pictures of the same area: one read back from the screen, one painted afresh by
    // the widget. An area that was laid out but never painted into the window differs between the
    // two, which checks on geometry and visibility do not notice.
    QWidget *window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint());
    QScreen *screen = window->screen();
    // Without a screen or a native window there is nothing to read back, and 0 counts as not
    // shown.
    if (!screen || !window->windowHandle())
        return 0;
    // Reads the pixels of the window from the screen. The offset is that of the widget within its
    // window, as grabWindow() expects coordinates relative to the window it is given.
    const QImage shown
        = screen->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
              .toImage()
              .convertToFormat(QImage::Format_RGB32);
    // Both pictures are brought to the same format, so equal colours compare as equal values
    // whatever each source stored for transparency.
    const QImage painted = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The pixels are compared by position, so the sizes must agree. Refusing a null picture also
    // keeps the division at the end from having a zero below it.
    if (shown.size() != painted.size() || shown.isNull())
        return 0;
    qint64 same = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            same += shown.pixel(x, y) == painted.pixel(x, y);
    // The area is multiplied as a 64-bit number. For 400 by 300 pixels with 600 that differ the
    // result is 119400 / 120000 = 0.995, which passes a limit of 0.99.
    return double(same) / double(qint64(shown.width()) * shown.height());
}

// The week as the window shows it: its hours and day columns are on screen once it opens,
// at first and after another page, not only after a scroll repaints them.
TEST_F(PlanningCalendarComposition, the_week_is_on_screen_without_a_scroll)
{
    ASSERT_NE(startApp(), nullptr);
    auto state = service<PlanningState>();
    ASSERT_TRUE(waitUntil([&] { return state && !state->isLoading(); }));
    MultiLevelCalendarWidget *calendar = openCalendar();
    ASSERT_NE(calendar, nullptr);
    // The first pass opens the week with its button. The second leaves for the home page and comes
    // back, and expects the week again without a click.
    for (const char *road : {"first", "after another page"}) {
        SCOPED_TRACE(road);
        // No week view exists on the first pass, which is how the two ways are told apart. Coming
        // back fetches the calendar again instead of trusting the old pointer.
        if (calendar->weekView()) {
            ASSERT_NE(showPage(page::home), nullptr);
            calendar = openCalendar();
            ASSERT_NE(calendar, nullptr);
        } else {
            click(visibleWidget(QStringLiteral("calendar_week_button")));
        }
        WeekCalendarView *week = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            week = calendar->weekView();
            return week && week->isVisible() && week->columns().size() == 7
                && week->columns().front()->isVisible();
        }));
        ASSERT_NE(week->scrollArea()->widget(), nullptr);
        // Polled, as a paint reaches the screen some time after the widget counts as visible. The
        // limit leaves room for one pixel in a hundred to differ.
        EXPECT_TRUE(waitUntil([&] {
            return shownAsPainted(week->scrollArea()->viewport()) > 0.99;
        })) << "the week's hours are not on screen";
    }
    // These pictures are for a person to look at; nothing is asserted on them.
    for (const char *language : {"en", "fi"}) {
        chooseLanguage(language);
        grabBothThemes(QStringLiteral("planning_week_on_screen_") + QLatin1String(language));
    }
    chooseLanguage("en");
}

TEST_F(PlanningCalendarComposition, the_week_moves_taps_hovers_and_deletes)
{
    ASSERT_NE(startApp(), nullptr);
    auto state = service<PlanningState>();
    ASSERT_TRUE(waitUntil([&] { return state && !state->isLoading(); }));
    const QString tempo = saveTemplate(QStringLiteral("Tempo"), WorkoutType::run);
    const QString swim = saveTemplate(QStringLiteral("Technique swim"), WorkoutType::swim);
    // The five tags are added through the database itself, and their number fixes what a block
    // must show: two tags and "+3".
    auto db = service<VelmoraDatabase>();
    for (const char *tag : {"Threshold", "Track", "Morning", "Race prep", "Base"})
        ASSERT_TRUE(
            createAndAddTemplateTag(*db, tempo, QString::fromUtf8(tag), QStringLiteral("#3B82F6"))
                .isSuccess());
    // Tags live on the record too: read it back so the blocks know it has some.
    {
        auto t = *std::find_if(state->templates().begin(), state->templates().end(),
            [&](const auto &x) { return x.id == tempo; });
        if (t.tagIds.isEmpty()) {
            t.tagIds = {QStringLiteral("tag")};
            std::optional<bool> ok;
            state->updateTemplate(t, [&](bool r) { ok = r; });
            ASSERT_TRUE(waitUntil([&] { return ok.has_value(); }));
        }
    }
    // Monday of next week, so each planned day lies ahead whatever today is. On Wednesday 13 May
    // 2026 the Monday on or before is the 11th, and the plans start on the 18th.
    const QDate monday = calendarMondayOnOrBefore(QDate::currentDate()).addDays(7);
    // Day 0 is Monday, the same index as in the list of columns, so at(3, 10) is Thursday 10:00
    // and its block is in columns()[3].
    auto at = [&](int day, int h, int m = 0) {
        return DateTime::fromLocalDate(monday.addDays(day), QTime(h, m));
    };
    // This one and the next start at 07:00 and 07:20, in the same hour slot, so the two must share
    // its width.
    plan(QStringLiteral("a"), tempo, at(0, 7));
    plan(QStringLiteral("b"), swim, at(0, 7, 20));
    // Carries notes and a schedule id just so the move further down can show that both survive it.
    plan(QStringLiteral("move-me"), tempo, at(1, 9), QStringLiteral("Bring gels"),
        QStringLiteral("55"));
    plan(QStringLiteral("del-garmin"), swim, at(3, 10), std::nullopt, QStringLiteral("77"));
    plan(QStringLiteral("del-plain"), swim, at(4, 10));
    plan(QStringLiteral("orphan"), QStringLiteral("gone"), at(6, 8));

    MultiLevelCalendarWidget *calendar = openCalendar();
    ASSERT_NE(calendar, nullptr);
    CalendarState *cs = calendar->state();
    click(visibleWidget(QStringLiteral("calendar_week_button")));
    ASSERT_TRUE(waitUntil([&] { return calendar->weekView() != nullptr; }));
    // Called after the week view is on, since it reloads and waits for the view that is current.
    ASSERT_TRUE(showDate(cs, DateTime::fromLocalDate(monday)));
    settle();
    // Asks the week view each time, because a reload may replace the columns or their blocks.
    auto columns = [&] { return calendar->weekView()->columns(); };
    ASSERT_EQ(columns().size(), 7);
    EXPECT_EQ(calendar->weekView()->slots(), (TimeSlotInfo {24, 60, 60}));

    // Both sessions starting in the 07:00 slot show, side by side.
    auto monBlocks = columns()[0]->plannedBlocks();
    ASSERT_EQ(monBlocks.size(), 2);
    const QRect first = monBlocks[0]->geometry(), second = monBlocks[1]->geometry();
    // The first block must end before the second begins, so neither covers the other.
    EXPECT_LE(first.right(), second.left());
    EXPECT_TRUE(columns()[0]->slotRect(7).contains(first.center()));
    EXPECT_TRUE(columns()[0]->slotRect(7).contains(second.center()));
    // Tall slots draw two tags and the count of the others.
    HoverableSessionWidget *tempoBlock
        = monBlocks[0]->session().id == QStringLiteral("a") ? monBlocks[0] : monBlocks[1];
    // The tags may arrive after the blocks are drawn, hence the wait. Three texts are two tag
    // names and the count of the rest: 5 - 2 = 3.
    ASSERT_TRUE(waitUntil([&] { return tempoBlock->tagTexts().size() == 3; }));
    EXPECT_EQ(tempoBlock->tagTexts().last(), QStringLiteral("+3"));
    // A plan whose template is gone is drawn as "Unknown" in grey.
    ASSERT_EQ(columns()[6]->plannedBlocks().size(), 1);
    EXPECT_EQ(columns()[6]->plannedBlocks()[0]->sessionTemplate().title, QStringLiteral("Unknown"));
    EXPECT_EQ(columns()[6]->plannedBlocks()[0]->sessionTemplate().workoutType, WorkoutType::other);
    calendar->weekView()->scrollArea()->verticalScrollBar()->setValue(6 * 60);
    grabBothThemes(QStringLiteral("planning_week"));

    // A block dropped on Wednesday 18:00 is stored at 18:00 with its other fields kept.
    WeekDayColumn *wednesday = columns()[2];
    // Column 2 is Wednesday and slot 18 is 18:00, so the session leaves Tuesday 09:00 for another
    // day and another hour in one drop.
    ASSERT_TRUE(
        drop(wednesday, wednesday->slotRect(18).center(), plannedSessionMimeData("move-me")));
    ASSERT_TRUE(waitUntil([&] { return toastReads(QStringLiteral("Moved \"Tempo\" to 18:00")); }));
    const auto moved = stored(QStringLiteral("move-me"));
    ASSERT_TRUE(moved);
    EXPECT_TRUE(moved->scheduledDate.isAtSameMomentAs(at(2, 18)));
    EXPECT_EQ(moved->notes, QStringLiteral("Bring gels"));
    EXPECT_EQ(moved->garminScheduleId, QStringLiteral("55"));
    // The store is updated before the calendar has reloaded. Once the block is seen on Wednesday,
    // its absence on Tuesday can be checked without a wait.
    ASSERT_TRUE(waitUntil([&] { return columns()[2]->plannedBlocks().size() == 1; }));
    EXPECT_TRUE(columns()[1]->plannedBlocks().isEmpty());
    // A record no longer stored is not rebuilt from the calendar.
    ASSERT_TRUE(drop(
        columns()[2], columns()[2]->slotRect(20).center(), plannedSessionMimeData("vanished")));
    // The drop itself is accepted, because the data is of the right kind. The missing record is
    // noticed when the move looks it up, and that is reported by the toast.
    ASSERT_TRUE(waitUntil([&] { return toastReads(QStringLiteral("Failed to move session")); }));
    EXPECT_FALSE(stored(QStringLiteral("vanished")));

    // A tap on an empty slot opens the dialog there; a tap on a block does not.
    WeekDayColumn *saturday = columns()[5];
    // Sent to the column at a slot without a block; the column turns the position into an hour, so
    // the centre of slot 10 gives Saturday 10:00.
    QTest::mouseClick(saturday, Qt::LeftButton, {}, saturday->slotRect(10).center());
    settle();
    auto *dialog = shownDialog<TemplateAssignmentContent>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->showsTemplateList());
    EXPECT_EQ(dialog->selectedDateTime(), at(5, 10));
    cancel(dialog);
    ASSERT_TRUE(waitUntil([&] { return !shownDialog<TemplateAssignmentContent>(); }));
    // Fetched again, as the moves above have reloaded the week and the earlier block may be gone.
    tempoBlock = columns()[0]->plannedBlocks()[0];
    click(tempoBlock);
    EXPECT_EQ(shownDialog<TemplateAssignmentContent>(), nullptr);

    // 400 ms of hover opens one card; leaving the card closes it 200 ms later, and the block
    // opens a card again on its next hover.
    const QPointF inside = tempoBlock->rect().center();
    // The enter event is made by hand with local, window and global positions, so the hover does
    // not depend on where the real pointer is.
    QEnterEvent enter(inside, tempoBlock->mapTo(window(), inside), tempoBlock->mapToGlobal(inside));
    QApplication::sendEvent(tempoBlock, &enter);
    ASSERT_TRUE(waitUntil([&] { return tempoBlock->hoverCard() != nullptr; }));
    // Counts visible cards in the whole window and not just the block's own, which would catch a
    // second card opened by the same hover.
    int cards = 0;
    for (auto *c : window()->findChildren<PlannedSessionHoverOverlay *>())
        cards += c->isVisible() ? 1 : 0;
    EXPECT_EQ(cards, 1);
    PlannedSessionHoverOverlay *card = tempoBlock->hoverCard();
    EXPECT_TRUE(card->texts().contains(tempoBlock->sessionTemplate().title));
    // Both templates were saved with the same amounts, so these texts hold whichever of Monday's
    // two blocks was picked.
    EXPECT_TRUE(card->metricTexts().contains(QStringLiteral("1h 30m Duration")));
    EXPECT_TRUE(card->metricTexts().contains(QStringLiteral("12.3 km Distance")));
    grabBothThemes(QStringLiteral("planning_week_hover_card"));
    // The pointer goes from the block to the card: the leave is followed at once by an enter on
    // the card, and that must keep the card open.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tempoBlock, &leave);
    QEnterEvent enterCard(QPointF(5, 5), QPointF(5, 5), card->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(card, &enterCard);
    // Started right before the pointer leaves the card, so the time measured is the closing delay
    // alone.
    QElapsedTimer closing;
    closing.start();
    QApplication::sendEvent(card, &leave);
    ASSERT_TRUE(waitUntil([&] { return tempoBlock->hoverCard() == nullptr; }));
    // The limit is a little under 200 ms, because a coarse Qt timer may fire up to 5 percent
    // early: 200 - 10 = 190.
    EXPECT_GE(closing.elapsed(), 190);
    QApplication::sendEvent(tempoBlock, &enter);
    ASSERT_TRUE(waitUntil([&] { return tempoBlock->hoverCard() != nullptr; }));
    // The closing delay has not run out yet when the next line asks for the card, so its barrier
    // is still there to be clicked.
    QApplication::sendEvent(tempoBlock, &leave);
    QTest::mouseClick(tempoBlock->hoverCard()->barrier(), Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(waitUntil([&] { return tempoBlock->hoverCard() == nullptr; }));

    // Delete: Cancel keeps it; with a Garmin schedule the schedule goes first; without, none.
    const QString schedulePath = QStringLiteral("/api/garmin/workout-api/schedule/77");
    // The answer is set up before any delete, and the record of requests is cleared, so the counts
    // below start from zero.
    backend().on(QStringLiteral("DELETE"), schedulePath, FakeResponse::json(200, "{}"));
    backend().clearRequests();
    // Returns the first block of a day as it is now, or null when the day is empty.
    auto blockOf = [&](int day) {
        auto blocks = columns()[day]->plannedBlocks();
        return blocks.isEmpty() ? nullptr : blocks.front();
    };
    ASSERT_NE(blockOf(3), nullptr);
    auto menu = blockOf(3)->menuItems();
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[0].label, QStringLiteral("Link Session"));
    EXPECT_EQ(menu[1].label, QStringLiteral("Edit Time"));
    EXPECT_EQ(menu[2].label, QStringLiteral("Delete"));
    // The menu entry leads to the same confirmation as deleteSession(), which the later deletes
    // call directly.
    menu[2].onTap();
    settle();
    QWidget *confirm = visibleWidget(QStringLiteral("delete_planned_session"));
    ASSERT_NE(confirm, nullptr);
    cancel(confirm);
    // Waits until the dialog is gone, so the record is checked after the cancel has taken effect.
    ASSERT_TRUE(
        waitUntil([&] { return !visibleWidget(QStringLiteral("delete_planned_session")); }));
    EXPECT_TRUE(stored(QStringLiteral("del-garmin")));
    blockOf(3)->deleteSession();
    settle();
    click(visibleWidget(QStringLiteral("delete_planned_session_delete")));
    ASSERT_TRUE(waitUntil([&] { return !stored(QStringLiteral("del-garmin")); }));
    // The request for schedule 77 was sent exactly once, and the record is gone from the store as
    // well.
    EXPECT_EQ(backend().requestCount(schedulePath), 1);
    ASSERT_TRUE(
        waitUntil([&] { return toastReads(QStringLiteral("Deleted \"Technique swim\"")); }));
    ASSERT_TRUE(waitUntil([&] { return columns()[3]->plannedBlocks().isEmpty(); }));
    ASSERT_NE(blockOf(4), nullptr);
    // This session has no schedule id, so its delete must send nothing: the count stays at 1.
    blockOf(4)->deleteSession();
    settle();
    click(visibleWidget(QStringLiteral("delete_planned_session_delete")));
    ASSERT_TRUE(waitUntil([&] { return !stored(QStringLiteral("del-plain")); }));
    EXPECT_EQ(backend().requestCount(schedulePath), 1);
}

TEST_F(PlanningCalendarComposition, the_scheduling_dialog_keeps_picks_edits_and_reports_failures)
{
    ASSERT_NE(startApp(), nullptr);
    auto state = service<PlanningState>();
    ASSERT_TRUE(waitUntil([&] { return state && !state->isLoading(); }));
    const QString tempo = saveTemplate(QStringLiteral("Tempo"), WorkoutType::run);
    MultiLevelCalendarWidget *calendar = openCalendar();
    ASSERT_NE(calendar, nullptr);
    CalendarState *cs = calendar->state();
    PlanningCalendarContext *context = calendar->context();
    // The dialog takes the template as an object, so the id is resolved through the calendar's
    // context, which must already know the new template.
    const auto tempoTemplate = context->templateOf(tempo);
    ASSERT_TRUE(tempoTemplate);
    // Three days ahead, a day on which this test has planned nothing yet, so the numbers of
    // sessions below can be exact.
    const QDate day = QDate::currentDate().addDays(3);
    // Reads the store afresh on each call. One date as both start and end covers the whole day, so
    // sessions at 07:15 and 14:30 are both found.
    auto sessionsOf = [&] {
        return store()->getPlannedSessionsForDateRange(
            DateTime::fromLocalDate(day), DateTime::fromLocalDate(day));
    };

    // Opened at 14:30:45: the picker shows 14:30 and an untouched save keeps 14:30:45.
    const DateTime initial = DateTime::fromLocalDate(day, QTime(14, 30, 45));
    context->openScheduling(calendar, initial, tempoTemplate);
    auto *dialog = shownDialog<TemplateAssignmentContent>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->shownTime(), QTime(14, 30));
    // Taken just before the save, so a higher count afterwards proves that the save started a
    // load.
    int loads = cs->loadsStarted();
    dialog->schedule();
    ASSERT_TRUE(waitUntil([&] { return sessionsOf().size() == 1; }));
    EXPECT_TRUE(sessionsOf()[0].scheduledDate.isAtSameMomentAs(initial));
    ASSERT_TRUE(waitUntil(
        [&] { return toastReads(QStringLiteral("Training session scheduled successfully")); }));
    EXPECT_GT(cs->loadsStarted(), loads);
    // The closed dialog must be gone before the next one opens, or shownDialog() could return the
    // old one.
    ASSERT_TRUE(waitUntil([&] { return !shownDialog<TemplateAssignmentContent>(); }));

    // Picking 07:15 gives 07:15:00.000 of the same day.
    context->openScheduling(calendar, initial, tempoTemplate);
    dialog = shownDialog<TemplateAssignmentContent>();
    ASSERT_NE(dialog, nullptr);
    dialog->pickTime(QTime(7, 15));
    dialog->schedule();
    ASSERT_TRUE(waitUntil([&] { return sessionsOf().size() == 2; }));
    const DateTime quarter = DateTime::fromLocalDate(day, QTime(7, 15));
    bool found = false;
    // Looks through both sessions, so the check does not depend on the order in which the store
    // returns them.
    for (const auto &s : sessionsOf())
        found = found || s.scheduledDate.isAtSameMomentAs(quarter);
    EXPECT_TRUE(found);
    ASSERT_TRUE(waitUntil([&] { return !shownDialog<TemplateAssignmentContent>(); }));

    // An edit changes only the time and reloads the calendar.
    PlannedTrainingSession edited = sessionsOf()[0];
    // The note is stored before the edit and is part of the record handed to the dialog, so losing
    // it would show in the check after the save.
    edited.notes = QStringLiteral("Keep this");
    ASSERT_TRUE(store()->updatePlannedSession(edited).isSuccess());
    // The third value decides the mode: a session there makes the dialog edit that record, while
    // nullopt makes it plan a new one. The last value runs after the save.
    showTemplateAssignmentDialog(calendar, context->services().dialogs,
        {edited.scheduledDate, tempoTemplate, edited, [cs] { cs->reloadCurrentView(); }});
    dialog = shownDialog<TemplateAssignmentContent>();
    ASSERT_NE(dialog, nullptr);
    dialog->pickTime(QTime(11, 45));
    loads = cs->loadsStarted();
    dialog->schedule();
    ASSERT_TRUE(waitUntil(
        [&] { return toastReads(QStringLiteral("Training session updated successfully")); }));
    const auto after = stored(edited.id);
    ASSERT_TRUE(after);
    // Compared as local time, since the picker works in local time and the stored value need not
    // be kept that way.
    EXPECT_EQ(after->scheduledDate.toLocal().time(), QTime(11, 45));
    EXPECT_EQ(after->notes, QStringLiteral("Keep this"));
    EXPECT_EQ(after->templateId, tempo);
    EXPECT_GT(cs->loadsStarted(), loads);
    ASSERT_TRUE(waitUntil([&] { return !shownDialog<TemplateAssignmentContent>(); }));

    // A failed save still reloads, closes and shows the error: the planning state writes
    // through a store that refuses saves.
    auto failing = std::make_shared<RefusingPlannedStore>(store());
    // Starts from the program's own services and swaps two of them. The save use case holds a
    // store of its own, so replacing the store alone would leave the save going to the real one.
    PlanningStateServices refusing = PlanningStateServices::fromRegistry(registry(), {});
    refusing.plannedSessions = failing;
    refusing.savePlannedSession = std::make_shared<SavePlannedTrainingSessionUseCase>(failing);
    auto failingState = std::make_shared<PlanningState>(refusing);
    ASSERT_TRUE(waitUntil([&] { return !failingState->isLoading(); }));
    // A copy, so the calendar's own dialogs keep the working state and just this one dialog gets
    // the refusing state.
    PlanningDialogServices dialogs = context->services().dialogs;
    dialogs.planning = failingState;
    showTemplateAssignmentDialog(calendar, dialogs,
        {initial, tempoTemplate, std::nullopt, [cs] { cs->reloadCurrentView(); }});
    dialog = shownDialog<TemplateAssignmentContent>();
    ASSERT_NE(dialog, nullptr);
    loads = cs->loadsStarted();
    dialog->schedule();
    ASSERT_TRUE(waitUntil(
        [&] { return toastReads(QStringLiteral("Failed to schedule training session")); }));
    EXPECT_GT(cs->loadsStarted(), loads);
    ASSERT_TRUE(waitUntil([&] { return !shownDialog<TemplateAssignmentContent>(); }));
    // Still the two sessions saved earlier: the refused one left nothing behind.
    EXPECT_EQ(sessionsOf().size(), 2u);

    // The template delete: Cancel keeps it; Delete is disabled while the delete runs.
    const TrainingSessionTemplate doomed = *tempoTemplate;
    showTemplateDeleteConfirmationDialog(calendar, doomed, state);
    settle();
    QWidget *confirm = visibleWidget(QStringLiteral("delete_template"));
    ASSERT_NE(confirm, nullptr);
    cancel(confirm);
    ASSERT_TRUE(waitUntil([&] { return !visibleWidget(QStringLiteral("delete_template")); }));
    EXPECT_TRUE(context->templateOf(tempo).has_value());
    showTemplateDeleteConfirmationDialog(calendar, doomed, state);
    settle();
    QWidget *remove = visibleWidget(QStringLiteral("delete_template_delete"));
    ASSERT_NE(remove, nullptr);
    click(remove);
    // The delete may finish while the click is being handled, so a button that is already gone
    // counts as well as one that is disabled.
    EXPECT_TRUE(!visibleWidget(QStringLiteral("delete_template_delete"))
        || !visibleWidget(QStringLiteral("delete_template_delete"))->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return toastReads(QString()) && !context->templateOf(tempo); }));
    // For this toast the text stands in the title, which toastReads() does not look at.
    EXPECT_EQ(service<VelmoraToaster>()->title(), QStringLiteral("Template deleted successfully"));
}

TEST_F(PlanningCalendarComposition, the_titles_keep_their_bold_weight_in_both_themes_and_languages)
{
    ASSERT_NE(startApp(), nullptr);
    auto theme = service<ThemeController>();
    ASSERT_NE(theme, nullptr);
    MultiLevelCalendarWidget *calendar = openCalendar();
    ASSERT_NE(calendar, nullptr);
    auto *title = calendar->findChild<QLabel *>(QStringLiteral("calendar_title"));
    ASSERT_NE(title, nullptr);
    // The sidebar's "Templates" heading is bold too, under the same kind of sized title.
    auto templatesHeading = [&]() -> QLabel * {
        // Compares with the text in the current language, so after a change of language the
        // heading is found once the label itself has been translated.
        for (auto *label : m_page->findChildren<QLabel *>())
            if (label->text() == tx(l10n::planTemplates))
                return label;
        return nullptr;
    };
    // Asks the theme as the title sees it and not the controller, so the wait ends when the change
    // has reached the widget whose font is checked.
    auto landed = [&](bool dark) {
        return title->isVisible()
            && velmoraWidgetTheme(title).scheme.brightness
            == (dark ? Brightness::Dark : Brightness::Light);
    };
    for (const char *language : {"en", "fi"}) {
        chooseLanguage(language);
        // Each theme in turn, and back: the weight must not depend on which was applied last.
        for (bool dark : {false, true, false, true}) {
            theme->setDarkMode(dark);
            ASSERT_TRUE(waitUntil([&] { return landed(dark); })) << language << " dark " << dark;
            settle();
            QLabel *heading = templatesHeading();
            ASSERT_NE(heading, nullptr) << language;
            EXPECT_EQ(title->font().weight(), QFont::Bold) << language << " dark " << dark;
            EXPECT_EQ(heading->font().weight(), QFont::Bold) << language << " dark " << dark;
            // The role still sizes the title as the theme's large title.
            EXPECT_EQ(
                QFontInfo(title->font()).pixelSize(), qRound(velmoraThemeLight().titleLarge.sizePt))
                << language;
            // The name holds language and theme but not the round, so the second light or dark
            // pass uses the same name as the first.
            saveGrab(window(),
                QStringLiteral("planning_title_%1_%2")
                    .arg(QString::fromLatin1(language),
                        dark ? QStringLiteral("dark") : QStringLiteral("light")));
        }
    }
    // Puts English and the light theme back once all combinations have been checked.
    chooseLanguage("en");
    theme->setDarkMode(false);
}

} // namespace
} // namespace velmora::test
