// The planning page through the program's start-up over the real stores: the sidebar's search
// and empty states, the refresh button while loading, the FIT export folder, a dragged card
// scheduling on the calendar, the editor in place of the page and back, and a confirmed delete.
#include "core/foundation/common/platform_capabilities.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/planning_settings.h"
#include "features/planning/planning_state.h"
#include "features/planning/training_session_template_repository.h"
#include "kit/components/path/velmora_clickable_path.h"
#include "kit/query_pickers/input/tag_input_field.h"
#include "kit/shell_kit/navigation/speed_dial_fab.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/form/settings_forms.h"
#include "kit/ui_kit/snackbar/velmora_toaster.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "stores/settings/providers/athlete_settings_notifier.h"
#include "support/app_composition_fixture.h"
#include "support/fake_backend.h"
#include "support/recording_logger.h"
#include "support/wait_until.h"
#include "views/calendar_widgets/training_session_template_widget.h"
#include "views/planning/planning_calendar_views.h"
#include "views/planning/planning_dialogs.h"
#include "views/planning/planning_hover_state.h"
#include "views/planning_page/garmin_workouts_section.h"
#include "views/planning_page/planning_mobile_sheets.h"
#include "views/planning_page/planning_page.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDragEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <algorithm>

namespace velmora::test {
namespace {

// Drives the planning page as the started program builds it. Tests call startApp() before asking
// for a service, wait until PlanningState has stopped loading, and then act through widgets, menu
// actions or the state. Results are read back from the page, the state and the repositories, so a
// change is followed from the click to the store. Saves and loads answer through callbacks, so
// checks on their outcome sit inside waitUntil. The helpers below hold the steps that several
// tests share: opening the page at a width, saving a template, typing a search, dropping a card
// and finding an open dialog.
class PlanningPageComposition : public AppCompositionTest
{
protected:
    // The window is resized before the page is shown, so the page is laid out at the asked width
    // from the start: tests pass 700 for the narrow layout and take 1400 for the sidebar beside
    // the calendar. showPage may hand back the page itself or a widget that holds it, so both are
    // tried. Null means that neither gave a planning page; callers assert on it.
    PlanningPage *openPage(int width = 1400)
    {
        window()->resize(width, 900);
        QWidget *shown = showPage(page::planning);
        if (!shown)
            return nullptr;
        auto *page = qobject_cast<PlanningPage *>(shown);
        return page ? page : shown->findChild<PlanningPage *>();
    }

    // Saves through the state and returns the id of the stored template. The id is found by title,
    // so a title has to be unique within a test: with two of the same, the first in the state's
    // list would be returned. An empty string means that no stored template has the title.
    QString saveTemplate(
        const QString &title, WorkoutType type, std::optional<QString> description = std::nullopt)
    {
        auto state = service<PlanningState>();
        TrainingSessionTemplate t;
        t.title = title;
        t.workoutType = type;
        t.description = description;
        t.totalTimePlanned = 1.0;
        // Counted before the save, so the wait below can tell that this save has reached the list:
        // with 2 templates stored it waits for 3.
        const size_t before = state->templates().size();
        std::optional<bool> saved;
        state->saveTemplate(t, [&](bool ok) { saved = ok; });
        // The save's answer and the growth of the state's list are waited for separately, so the
        // helper does not depend on which of them comes first. The id can be looked up only after
        // the second.
        EXPECT_TRUE(waitUntil([&] { return saved.has_value(); }));
        EXPECT_TRUE(waitUntil([&] { return state->templates().size() == before + 1; }));
        for (const TrainingSessionTemplate &stored : state->templates())
            if (stored.title == title)
                return stored.id;
        return {};
    }

    // Reads the search's result, not the cards. Tests that also care about the cards call
    // expectRowsFollowShownTemplates, which compares the two.
    static QStringList titlesShown(const TemplateSidebar *sidebar)
    {
        QStringList out;
        for (const TrainingSessionTemplate &t : sidebar->shownTemplates())
            out << t.title;
        return out;
    }

    // The cards a person sees, top to bottom: those of the shown templates, in their order, as
    // they are stored now.
    static void expectRowsFollowShownTemplates(const TemplateSidebar *sidebar)
    {
        std::vector<TemplateDragRow *> visible;
        for (TemplateDragRow *row : sidebar->findChildren<TemplateDragRow *>())
            if (row->isVisible())
                visible.push_back(row);
        // findChildren returns widgets in the order of the object tree, which need not be the
        // order on the screen. Sorting by y gives the order a person reads from top to bottom.
        std::sort(visible.begin(), visible.end(),
            [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
        // Compares widget pointers, so the same cards must be visible and stand in the same order
        // as rows() reports them. A failed ASSERT leaves only this helper; the calling test goes
        // on.
        ASSERT_EQ(visible, sidebar->rows());
        // Comparing the whole maps lets a card that kept an old description or duration fail too,
        // not just one with an old title.
        for (size_t i = 0; i < visible.size(); ++i)
            EXPECT_EQ(visible[i]->templateShown().toMap(), sidebar->shownTemplates()[i].toMap());
    }

    // Replaces the search text as a person would, key by key, so the filter also runs on the texts
    // in between: "jog" passes through "j" and "jo". With an empty text no key follows the
    // Backspace, and the field is simply left cleared.
    static void typeSearch(TemplateSidebar *sidebar, const QString &text)
    {
        sidebar->searchField()->selectAll();
        QTest::keyClick(sidebar->searchField(), Qt::Key_Backspace);
        QTest::keyClicks(sidebar->searchField(), text);
        settle();
    }

    // Plays a drag and drop by sending the two events straight to the target, without starting a
    // real drag and its own event loop. The position is in the target's coordinates. False means
    // that the target refused either the entering drag or the drop.
    static bool drop(QWidget *target, QPoint at, QMimeData *data)
    {
        // Takes over the mime data, so a caller passes it in and must not delete or reuse it. It
        // lives until the function returns, which covers both events and the settling after the
        // drop.
        std::unique_ptr<QMimeData> owned(data);
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        // Sent only after the enter event was accepted, since Qt does not deliver a drop to a
        // widget that refused the drag.
        QDropEvent dropped(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &dropped);
        settle();
        return dropped.isAccepted();
    }

    // Returns the first visible widget of the type in the window, or null. Hidden ones are passed
    // over, so the same call serves to wait for a dialog to open and, negated, for it to be gone
    // from view.
    template<typename T> T *shownDialog() const
    {
        for (T *w : window()->findChildren<T *>())
            if (w->isVisible())
                return w;
        return nullptr;
    }

    // Joins title and message as "title / message", so one comparison covers both. Without a toast
    // it returns an empty string, which lets tests poll it inside waitUntil before the toast has
    // come.
    QString toast() const
    {
        auto toaster = service<VelmoraToaster>();
        return toaster && toaster->hasToast()
            ? toaster->title() + QStringLiteral(" / ") + toaster->message()
            : QString();
    }

    QString settingsFile() const { return service<PlanningSettingsRepository>()->filePath(); }

    // A file that cannot be opened reads as empty, the same as a file without content. Where the
    // difference matters, a test asks QFile::exists instead.
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    /// The settings dialog opened from the sidebar's button.
    PlanningSettingsContent *openSettings(PlanningPage *page)
    {
        click(page->sidebar()->settingsButton());
        settle();
        PlanningSettingsContent *content = nullptr;
        // Opening and loading are two steps, so a visible dialog is not enough: its switches are
        // read only after isLoading() has turned false. If no dialog was visible at the last look,
        // null is returned, and callers assert on it.
        waitUntil([&] {
            content = shownDialog<PlanningSettingsContent>();
            return content && !content->isLoading();
        });
        return content;
    }

    // Saves two pictures of the window, name_light and then name_dark. Changing the theme can
    // rebuild widgets, as the card with the tag field shows, so pointers to parts of a card should
    // be fetched again after this call.
    void grabBothThemes(const QString &name)
    {
        auto theme = service<ThemeController>();
        for (bool dark : {false, true}) {
            if (theme)
                theme->setDarkMode(dark);
            settle();
            saveGrab(window(), name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
        }
        // Ends on the light theme, so the rest of the test goes on in the same theme whether or
        // not it took pictures.
        if (theme)
            theme->setDarkMode(false);
        settle();
    }
};

} // namespace

TEST_F(PlanningPageComposition, the_sidebar_searches_and_shows_both_empty_states)
{
    ASSERT_NE(startApp(), nullptr);
    auto state = service<PlanningState>();
    // The start-up load has to be over before templates are saved: saveTemplate compares the size
    // of the list before and after, and a load landing in between could change that size for
    // another reason.
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
    PlanningPage *page = openPage();
    ASSERT_NE(page, nullptr);
    TemplateSidebar *sidebar = page->sidebar();
    ASSERT_NE(sidebar, nullptr);
    ASSERT_NE(page->calendar(), nullptr);
    EXPECT_EQ(sidebar->width(), 300);

    // Nothing stored: "No Templates" with its button, which opens a new template's editor.
    ASSERT_NE(sidebar->emptyState(), nullptr);
    EXPECT_EQ(sidebar->emptyState()->title(), QStringLiteral("No Templates"));
    EXPECT_NE(sidebar->emptyState()->findChild<QWidget *>(QStringLiteral("planning_empty_create")),
        nullptr);
    grabBothThemes(QStringLiteral("planning_page_empty"));

    // The six are chosen so that each search can hit through one particular field. "RUN" finds
    // "Easy jog" only by its type and "Hill repeats" only by its description, as neither title
    // holds the word.
    saveTemplate(QStringLiteral("Easy jog"), WorkoutType::run);
    saveTemplate(QStringLiteral("Hill repeats"), WorkoutType::bike, QStringLiteral("RUN the hill"));
    saveTemplate(QStringLiteral("Trail loop"), WorkoutType::mtb);
    saveTemplate(QStringLiteral("Mountain pass"), WorkoutType::bike);
    saveTemplate(QStringLiteral("Circuit"), WorkoutType::xTrain);
    saveTemplate(QStringLiteral("Pool"), WorkoutType::swim, QStringLiteral("drills"));
    ASSERT_TRUE(waitUntil([&] { return sidebar->shownTemplates().size() == 6; }));
    EXPECT_EQ(sidebar->emptyState(), nullptr);
    // The cards are widgets built from the filter's result, so they are waited for separately. Six
    // are few enough to be built without scrolling, unlike the thirty of the long-list test.
    ASSERT_TRUE(waitUntil([&] { return sidebar->rows().size() == 6; }));
    // Taken while the search is empty and used as the expected result of the last case. Clearing
    // the search must therefore bring back the same order, not merely the same six templates.
    const QStringList all = titlesShown(sidebar);

    struct Case
    {
        QString typed;
        QStringList shown;
    };
    const std::vector<Case> cases {
        // Title, type name and description, any case.
        {QStringLiteral("RUN"), {QStringLiteral("Easy jog"), QStringLiteral("Hill repeats")}},
        // The type's value name: mtb finds the mountain-bike loop, "mountain" only a title.
        {QStringLiteral("mtb"), {QStringLiteral("Trail loop")}},
        {QStringLiteral("mountain"), {QStringLiteral("Mountain pass")}},
        {QStringLiteral("xtrain"), {QStringLiteral("Circuit")}},
        {QStringLiteral("DRILL"), {QStringLiteral("Pool")}},
        {QStringLiteral("nothing like it"), {}},
        {QString(), all},
    };
    // The cases run on one sidebar, so each starts from the cards the previous one left. The
    // search without a match comes just before the empty one, which takes the list from no cards
    // straight back to six.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        typeSearch(sidebar, c.typed);
        EXPECT_EQ(titlesShown(sidebar), c.shown);
        EXPECT_EQ(int(sidebar->rows().size()), int(c.shown.size()));
        expectRowsFollowShownTemplates(sidebar);
        if (c.shown.isEmpty()) {
            // Templates exist but none matches: "No Results" without a button.
            ASSERT_NE(sidebar->emptyState(), nullptr);
            EXPECT_EQ(sidebar->emptyState()->title(), QStringLiteral("No Results"));
            EXPECT_EQ(sidebar->emptyState()->findChild<QWidget *>(
                          QStringLiteral("planning_empty_create")),
                nullptr);
        } else {
            EXPECT_EQ(sidebar->emptyState(), nullptr);
        }
    }
    grabBothThemes(QStringLiteral("planning_page_wide"));
}

TEST_F(PlanningPageComposition, cards_a_search_hid_come_back_in_order_and_as_edited)
{
    ASSERT_NE(startApp(), nullptr);
    auto state = service<PlanningState>();
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
    // The id is kept because this is the template edited later on, while its card is hidden.
    const QString easyId = saveTemplate(QStringLiteral("Easy jog"), WorkoutType::run);
    saveTemplate(QStringLiteral("Easy spin"), WorkoutType::bike);
    saveTemplate(QStringLiteral("Long ride"), WorkoutType::bike);
    PlanningPage *page = openPage();
    ASSERT_NE(page, nullptr);
    TemplateSidebar *sidebar = page->sidebar();
    ASSERT_TRUE(waitUntil([&] { return sidebar->rows().size() == 3; }));

    // Typed back and forth, the cards follow every keystroke.
    for (const QString &typed : {QStringLiteral("ride"), QStringLiteral("easy"), QString(),
             QStringLiteral("jog"), QStringLiteral("bike"), QString()}) {
        // From the three templates "ride" leaves one card, "easy" two, and the empty text brings
        // back all three. Cards therefore both go and return between the steps, and are checked
        // after each of them.
        SCOPED_TRACE(typed.toStdString());
        typeSearch(sidebar, typed);
        expectRowsFollowShownTemplates(sidebar);
    }

    // Edited while the search hides its card: shown again, the card shows the edit.
    typeSearch(sidebar, QStringLiteral("ride"));
    // Starts from a copy of the stored template, so the update changes the title alone and keeps
    // the type, the duration and the id.
    TrainingSessionTemplate edited;
    for (const TrainingSessionTemplate &t : state->templates())
        if (t.id == easyId)
            edited = t;
    edited.title = QStringLiteral("Easy recovery jog");
    std::optional<bool> updated;
    state->updateTemplate(edited, [&](bool ok) { updated = ok; });
    ASSERT_TRUE(waitUntil([&] { return updated.has_value(); }));
    EXPECT_TRUE(*updated);
    // The new title still contains "easy", so two cards are expected: the edited one and "Easy
    // spin".
    typeSearch(sidebar, QStringLiteral("easy"));
    ASSERT_TRUE(waitUntil([&] { return sidebar->rows().size() == 2; }));
    QStringList titles;
    // Titles are read from the cards themselves, as the state would hold the new title even if the
    // hidden card had kept the old one.
    for (const TemplateDragRow *row : sidebar->rows())
        titles << row->templateShown().title;
    EXPECT_TRUE(titles.contains(QStringLiteral("Easy recovery jog")))
        << titles.join(u',').toStdString();
    expectRowsFollowShownTemplates(sidebar);
}

TEST_F(PlanningPageComposition, a_cards_tag_field_opens_when_first_used_and_adds_the_tag)
{
    ASSERT_NE(startApp(), nullptr);
    auto state = service<PlanningState>();
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
    saveTemplate(QStringLiteral("Easy jog"), WorkoutType::run);
    PlanningPage *page = openPage();
    ASSERT_NE(page, nullptr);
    TemplateSidebar *sidebar = page->sidebar();
    ASSERT_TRUE(waitUntil([&] { return sidebar->rows().size() == 1; }));
    TemplateListItem *card = sidebar->rows()[0]->card();
    // The card loads its tags on its own after it has been built, so its tag field is looked up
    // only once that has finished.
    ASSERT_TRUE(waitUntil([&] { return !card->isLoadingTags(); }));
    auto *field = card->findChild<TagInputField *>(QStringLiteral("template_card_tag_input"));
    ASSERT_NE(field, nullptr);
    // Closed, the card holds only the field's button; its text field comes with the first use.
    EXPECT_TRUE(field->addButton()->isVisible());
    EXPECT_FALSE(field->hasOpenParts());

    click(field->addButton());
    // Opening takes more than one step. The text field must exist and be visible, have been given
    // a width, and have taken the place of the add button; only then are its parts and their order
    // worth checking.
    ASSERT_TRUE(waitUntil([&] {
        auto *line = field->findChild<QLineEdit *>(QStringLiteral("tag_input_line"));
        return line && line->isVisible() && field->fieldWidth() > 0
            && !field->addButton()->isVisible();
    }));
    QLineEdit *line = field->lineEdit();
    EXPECT_EQ(line->placeholderText(), QStringLiteral("Tag name"));
    EXPECT_TRUE(field->saveButton()->isVisible());
    EXPECT_TRUE(field->cancelButton()->isVisible());
    // Tab runs from the card's grip side through the open field's parts, then on to the card's
    // actions, as it did when the parts were built with the card.
    const auto nextTaking = [](QWidget *w) {
        // Walks the focus chain to the next widget that accepts focus. The chain is a ring, so the
        // check for the window ends the walk even if nothing on the way takes focus.
        do
            w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus && w != w->window());
        return w;
    };
    EXPECT_EQ(nextTaking(line), field->saveButton());
    EXPECT_EQ(nextTaking(field->saveButton()), field->cancelButton());
    // The walk looks at the focus policy only, not at visibility, so the add button counts here
    // although it is hidden while the field is open. The real Tab key passes over hidden widgets.
    EXPECT_EQ(nextTaking(field->cancelButton()), field->addButton());
    EXPECT_EQ(nextTaking(field->addButton()), card->actionsButton());
    // A theme change builds the card again (closed): the open field in the current theme only.
    saveGrab(window(), QStringLiteral("planning_page_tag_field_open"));

    QTest::keyClicks(line, QStringLiteral("Hills"));
    QTest::keyClick(line, Qt::Key_Return);
    // Adding the tag builds the card again, so the card is fetched from the sidebar on every poll;
    // the earlier pointers to the card, its field and its line may no longer be valid. While the
    // list is being rebuilt it can be empty, hence the check before taking the first row.
    ASSERT_TRUE(waitUntil([&] {
        TemplateListItem *now = sidebar->rows().empty() ? nullptr : sidebar->rows()[0]->card();
        return now && !now->isLoadingTags() && now->tags().size() == 1
            && now->tags()[0].displayName() == QStringLiteral("Hills");
    }));
    // The card shows its new tag, built again with a closed field.
    auto *rebuilt = sidebar->rows()[0]->card()->findChild<TagInputField *>(
        QStringLiteral("template_card_tag_input"));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_FALSE(rebuilt->isExpanded());
    ASSERT_EQ(state->templates().size(), 1u);
    // The template in the state must hold the tag's id as well, so the tag was attached to the
    // template and not only drawn on the card.
    EXPECT_EQ(state->templates()[0].tagIds.size(), 1);
    grabBothThemes(QStringLiteral("planning_page_card_tagged"));
}

TEST_F(PlanningPageComposition, a_cards_structure_unfolds_with_its_steps_when_first_opened)
{
    ASSERT_NE(startApp(), nullptr);
    auto state = service<PlanningState>();
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
    TrainingSessionTemplate t;
    t.title = QStringLiteral("Threshold blocks");
    t.workoutType = WorkoutType::run;
    t.description = QStringLiteral("Two blocks at threshold");
    t.totalTimePlanned = 1.5;
    t.tssPlanned = 88;
    t.distancePlanned = 15200;
    t.ifPlanned = 0.91;
    t.caloriesPlanned = 950;
    t.elevationGainPlanned = 140;
    const auto step = [](const QString &name, IntensityClass c, double minutes) {
        WorkoutStep s;
        s.name = name;
        s.intensityClass = c;
        // Step lengths are stored in seconds while the test gives minutes: the warm-up of 15
        // becomes 900 and the float of 2 becomes 120.
        s.length = {LengthUnit::second, minutes * 60};
        return s;
    };
    t.structure = {step(QStringLiteral("Warm up"), IntensityClass::warmUp, 15),
        step(QStringLiteral("Threshold"), IntensityClass::active, 10),
        step(QStringLiteral("Float"), IntensityClass::rest, 2),
        step(QStringLiteral("Cool down"), IntensityClass::coolDown, 10)};
    std::optional<bool> saved;
    // Saved directly rather than with saveTemplate(), as that helper sets only a title, a type, a
    // description and one hour of planned time and has no way to pass a structure.
    state->saveTemplate(t, [&](bool ok) { saved = ok; });
    ASSERT_TRUE(waitUntil([&] { return saved.has_value() && state->templates().size() == 1; }));
    PlanningPage *page = openPage();
    ASSERT_NE(page, nullptr);
    TemplateSidebar *sidebar = page->sidebar();
    ASSERT_TRUE(waitUntil([&] { return sidebar->rows().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !sidebar->rows()[0]->card()->isLoadingTags(); }));
    // Looked up anew at each use, because a change of language or theme can replace the card.
    const auto shownCard = [&] { return sidebar->rows()[0]->card()->card(); };
    auto theme = service<ThemeController>();
    ASSERT_NE(theme, nullptr);

    // Four rounds: English light, English dark, Finnish light, Finnish dark. Each round starts by
    // expecting a folded card, so each has to fold it again before it ends.
    for (const char *language : {"en", "fi"}) {
        SCOPED_TRACE(language);
        chooseLanguage(language);
        for (bool dark : {false, true}) {
            theme->setDarkMode(dark);
            settle();
            const QString name = QStringLiteral("planning_card_%1_%2")
                                     .arg(QLatin1String(language),
                                         dark ? QStringLiteral("dark") : QStringLiteral("light"));
            ASSERT_TRUE(waitUntil([&] { return shownCard()->isVisible(); }));
            TrainingSessionTemplateWidget *card = shownCard();
            EXPECT_FALSE(card->isExpanded());
            EXPECT_FALSE(card->structurePanel()->isVisible());
            saveGrab(sidebar->rows()[0], name + QStringLiteral("_closed"));

            // A tap on the header unfolds the steps in their order, turning back on each row.
            QTest::mouseClick(card->header(), Qt::LeftButton, {}, QPoint(20, 10));
            EXPECT_TRUE(card->isExpanded());
            // The click flips isExpanded() at once, but the panel unfolds over time.
            // QWIDGETSIZE_MAX is Qt's value for "no height limit", so reaching it means that the
            // panel is no longer held to a smaller height. The steps per row must also match the
            // flow's present width, or the order read below could come from a layout on its way to
            // another.
            ASSERT_TRUE(waitUntil([&] {
                return card->structurePanel()->maximumHeight() == QWIDGETSIZE_MAX
                    && card->stepFlow() && card->stepFlow()->isVisible()
                    && card->stepFlow()->perRow()
                    == templateStepsPerRow(card->stepFlow()->width(), 4);
            }));
            QStringList inOrder;
            // The expected order is worked out from the number of steps per row in use, so the
            // check holds at any width. The rows contain step indexes, turned into names here: a
            // row listing 3 and then 2 adds "Cool down" and then "Float".
            for (const auto &row : templateStepRows(4, card->stepFlow()->perRow()))
                for (int i : row)
                    inOrder << QStringList {QStringLiteral("Warm up"), QStringLiteral("Threshold"),
                        QStringLiteral("Float"), QStringLiteral("Cool down")}[i];
            EXPECT_EQ(card->stepFlow()->shownOrder(), inOrder);
            // Both titles are written out instead of being taken from the translation, so a
            // Finnish round still showing "Structure" fails.
            const QString structureTitle = QString::fromLatin1(language) == QLatin1String("fi")
                ? QStringLiteral("Rakenne")
                : QStringLiteral("Structure");
            // One visible label with the title is enough; the panel's other labels, such as those
            // of the steps, are expected to differ.
            bool titled = false;
            for (const QLabel *label : card->structurePanel()->findChildren<QLabel *>())
                titled = titled || (label->text() == structureTitle && label->isVisible());
            EXPECT_TRUE(titled);
            saveGrab(sidebar->rows()[0], name + QStringLiteral("_open"));

            // The unfolded steps take no keys: Tab still runs from the tag field to the actions.
            TemplateListItem *item = sidebar->rows()[0]->card();
            auto *field
                = item->findChild<TagInputField *>(QStringLiteral("template_card_tag_input"));
            ASSERT_NE(field, nullptr);
            // A widget among the unfolded steps that accepted focus and stood between the two
            // buttons in the chain would end this walk early, and the comparison below would fail.
            QWidget *next = field->addButton();
            do
                next = next->nextInFocusChain();
            while (next->focusPolicy() == Qt::NoFocus && next != next->window());
            EXPECT_EQ(next, item->actionsButton());

            QTest::mouseClick(card->header(), Qt::LeftButton, {}, QPoint(20, 10));
            EXPECT_FALSE(card->isExpanded());
            ASSERT_TRUE(waitUntil([&] { return !card->structurePanel()->isVisible(); }));
        }
    }
    // Goes back to the light theme and to English, the language in which the other tests write
    // their expected texts.
    theme->setDarkMode(false);
    chooseLanguage("en");
}

TEST_F(PlanningPageComposition, a_long_list_builds_its_cards_as_they_scroll_in)
{
    ASSERT_NE(startApp(), nullptr);
    auto state = service<PlanningState>();
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
    // The templates are stored before the page opens, so the sidebar meets the full list at its
    // first build. The number in the title keeps the titles unique, as saveTemplate requires.
    for (int i = 0; i < 30; ++i)
        saveTemplate(QStringLiteral("Session %1").arg(i), WorkoutType::run);
    PlanningPage *page = openPage();
    ASSERT_NE(page, nullptr);
    TemplateSidebar *sidebar = page->sidebar();
    ASSERT_TRUE(waitUntil([&] { return sidebar->shownTemplates().size() == 30; }));
    settle();
    // How many cards are built at first depends on their height and on the window, so only the
    // bounds are checked: at least one, and not yet all thirty.
    const size_t first = sidebar->rows().size();
    EXPECT_GT(first, 0u);
    EXPECT_LT(first, 30u);
    // Scrolled to the end again and again, every card is built, in the state's order.
    ASSERT_TRUE(waitUntil([&] {
        // Scrolling is part of the polled condition on purpose. Newly built cards make the list
        // longer and move the end of the bar, so one jump to the maximum may not reach the last
        // card; each poll jumps to the end as it is by then.
        QScrollBar *bar = sidebar->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        return sidebar->rows().size() == 30;
    }));
    for (size_t i = 0; i < 30; ++i)
        EXPECT_EQ(sidebar->rows()[i]->templateShown().id, sidebar->shownTemplates()[i].id);
}

TEST_F(PlanningPageComposition, refresh_waits_and_the_export_folder_follows_the_fit_switch)
{
    ASSERT_NE(startApp(), nullptr);
    auto state = service<PlanningState>();
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
    PlanningPage *page = openPage();
    ASSERT_NE(page, nullptr);
    TemplateSidebar *sidebar = page->sidebar();
    EXPECT_EQ(sidebar->refreshButton()->toolTip(), QStringLiteral("Refresh Templates"));
    EXPECT_EQ(sidebar->createButton()->toolTip(), QStringLiteral("New Template"));
    EXPECT_EQ(sidebar->settingsButton()->toolTip(), QStringLiteral("Settings"));

    // While the templates load the button cannot be pressed and the page shows its progress.
    ASSERT_TRUE(sidebar->refreshButton()->isEnabled());
    // The button's own click() runs its handler directly, so the checks that follow see the load
    // while it is still under way.
    sidebar->refreshButton()->click();
    EXPECT_TRUE(state->isLoading());
    EXPECT_FALSE(sidebar->refreshButton()->isEnabled());
    EXPECT_TRUE(page->isShowingBusy());
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
    EXPECT_TRUE(sidebar->refreshButton()->isEnabled());
    EXPECT_FALSE(page->isShowingBusy());

    // FIT export off: no folder. On: the folder under the app directory.
    EXPECT_EQ(sidebar->exportPathBox(), nullptr);
    auto settings = service<PlanningSettingsRepository>();
    PlanningSettings on;
    on.garminExportEnabled = true;
    ASSERT_TRUE(settings->savePlanningSettings(on).isSuccess());
    bool reloaded = false;
    // The settings were written straight to the repository, past the state. The state, and the
    // sidebar with it, takes them over only when told to reload.
    state->reloadSettings([&] { reloaded = true; });
    ASSERT_TRUE(waitUntil([&] { return reloaded; }));
    // Fetched after the reload, since there was no box while the export was off. The cast also
    // tells the clickable path apart from the plain label that stands in its place while the
    // directory is unknown.
    auto *path = qobject_cast<VelmoraClickablePath *>(sidebar->exportPathBox());
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->label(), QStringLiteral("FIT Export Path"));
    EXPECT_TRUE(path->path().endsWith(QStringLiteral("/GarminPlannedWorkoutFitFiles")));
    EXPECT_EQ(path->pathStyle(), PathStyle::card);

    // Without the directory known yet the sidebar says it is coming.
    PlanningPageServices waiting = PlanningPageServices::fromRegistry(registry());
    // Without the settings service this sidebar has nowhere to learn the directory from, which
    // holds it in the waiting state for as long as the test looks at it.
    waiting.settings = nullptr;
    // Has to be built while FIT export is still switched on in the state. With the switch off
    // there would be no box, and so no text about loading either.
    TemplateSidebar early(waiting, {});
    auto *loading = qobject_cast<QLabel *>(early.exportPathBox());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->text(), QStringLiteral("Loading app directory..."));

    ASSERT_TRUE(settings->savePlanningSettings(PlanningSettings {}).isSuccess());
    // Set back to false before the second reload; left true from the first, it would let the wait
    // pass at once, before the new settings were in.
    reloaded = false;
    state->reloadSettings([&] { reloaded = true; });
    ASSERT_TRUE(waitUntil([&] { return reloaded; }));
    EXPECT_EQ(sidebar->exportPathBox(), nullptr);
}

TEST_F(PlanningPageComposition, a_card_schedules_on_a_day_edits_in_place_and_deletes_confirmed)
{
    ASSERT_NE(startApp(), nullptr);
    auto state = service<PlanningState>();
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
    const QString id = saveTemplate(QStringLiteral("Tempo"), WorkoutType::run);
    PlanningPage *page = openPage();
    ASSERT_NE(page, nullptr);
    TemplateSidebar *sidebar = page->sidebar();
    ASSERT_TRUE(waitUntil([&] { return sidebar->rows().size() == 1; }));
    TemplateDragRow *row = sidebar->rows().front();

    // The dragged card dropped on a day of the month opens the scheduling dialog at 09:00.
    MultiLevelCalendarWidget *calendar = page->calendar();
    // Tomorrow can lie in the next month, as it does on the last day of a month, so the calendar
    // is moved to that date before its cell is looked for.
    const QDate day = QDate::currentDate().addDays(1);
    calendar->state()->setCurrentDate(DateTime::fromLocalDate(day));
    settle();
    MonthDayWidget *cell = nullptr;
    // The month grid and its cells may not be there yet after the move, so both the view and the
    // cell are fetched on each poll until the day has one.
    ASSERT_TRUE(waitUntil([&] {
        cell = calendar->monthView() ? calendar->monthView()->dayWidget(day) : nullptr;
        return cell != nullptr;
    }));
    ASSERT_TRUE(drop(cell, cell->rect().center(), row->dragData()));
    auto *dialog = shownDialog<TemplateAssignmentContent>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->selectedDateTime(), DateTime::fromLocalDate(day, QTime(9, 0)));
    // The button is found by its text among the dialog's children. The loop stops right after the
    // click, because the click closes the dialog and the remaining pointers in the list may go
    // with it.
    for (auto *b : dialog->findChildren<VelmoraButtonBase *>())
        if (b->text() == QStringLiteral("Cancel") && b->isVisible()) {
            click(b);
            break;
        }
    ASSERT_TRUE(waitUntil([&] { return !shownDialog<TemplateAssignmentContent>(); }));

    // "Edit" puts the editor in place of the sidebar and the calendar; back returns.
    auto menu = page->templateMenuItems(row->templateShown());
    // The count is asserted because the entries are used by position below: 0 edits and 1 deletes.
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].label, QStringLiteral("Edit"));
    EXPECT_EQ(menu[1].label, QStringLiteral("Delete"));
    // Runs the entry's action directly, without opening a menu on the screen. The editor exists as
    // soon as the action returns; its visibility is checked after the events have settled.
    menu[0].onTap();
    ASSERT_NE(page->editor(), nullptr);
    settle();
    EXPECT_TRUE(page->editor()->isVisible());
    EXPECT_FALSE(sidebar->isVisible());
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(page->editor()->titleField()->text(), QStringLiteral("Tempo"));
    grabBothThemes(QStringLiteral("planning_page_editor"));
    page->closeEditor();
    settle();
    // Closing drops the editor, while the sidebar and the calendar are the same objects as before.
    // They were only hidden, so the pointers taken at the start still serve.
    EXPECT_EQ(page->editor(), nullptr);
    EXPECT_TRUE(sidebar->isVisible());
    EXPECT_TRUE(calendar->isVisible());

    // "New Template" opens an empty editor in the same place.
    click(sidebar->createButton());
    ASSERT_NE(page->editor(), nullptr);
    EXPECT_TRUE(page->editor()->titleField()->text().isEmpty());
    page->closeEditor();
    settle();

    // "Delete" asks first: cancelled keeps the template, confirmed removes it.
    page->templateMenuItems(row->templateShown())[1].onTap();
    settle();
    QWidget *confirm = visibleWidget(QStringLiteral("delete_template"));
    ASSERT_NE(confirm, nullptr);
    for (auto *b : confirm->findChildren<VelmoraButtonBase *>())
        if (b->text() == QStringLiteral("Cancel") && b->isVisible()) {
            click(b);
            break;
        }
    ASSERT_TRUE(waitUntil([&] { return !visibleWidget(QStringLiteral("delete_template")); }));
    // Asks the repository rather than the sidebar, so a template that was deleted from the store
    // but still drawn could not pass for a kept one.
    EXPECT_EQ(service<AbstractTrainingSessionTemplateRepository>()->getTemplates().size(), 1u);
    page->templateMenuItems(row->templateShown())[1].onTap();
    settle();
    click(visibleWidget(QStringLiteral("delete_template_delete")));
    ASSERT_TRUE(waitUntil([&] {
        return service<AbstractTrainingSessionTemplateRepository>()->getTemplates().empty();
    }));
    // The store empties first and the sidebar follows, so each gets its own wait.
    ASSERT_TRUE(waitUntil([&] { return sidebar->emptyState() != nullptr; }));
    EXPECT_EQ(sidebar->emptyState()->title(), QStringLiteral("No Templates"));
    (void)id;
}

TEST_F(PlanningPageComposition, the_settings_dialog_saves_switches_and_only_the_load_metrics)
{
    ASSERT_NE(startApp(), nullptr);
    auto state = service<PlanningState>();
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
    auto athlete = service<AthleteSettingsNotifier>();
    // Gives both load metrics known values before a dialog is opened, so a save that reset or
    // swapped them would show. The function receives the current settings and returns a changed
    // copy, which leaves the other fields as they were.
    ASSERT_TRUE(athlete->modifySettings([](const AthleteSettings &p) -> Result<AthleteSettings> {
        AthleteSettings changed = p;
        changed.acuteLoadMetric = QStringLiteral("tss");
        changed.chronicLoadMetric = QStringLiteral("trimp");
        return changed;
    }));
    PlanningPage *page = openPage();
    ASSERT_NE(page, nullptr);
    int changes = 0;
    // Connected only after the page has opened, so signals from opening it are not counted. From
    // here to the end of the cancelled dialog the count must stay at 0.
    QObject::connect(state.get(), &PlanningState::changed, page, [&] { ++changes; });

    // Cancel: nothing written, nothing reloaded.
    PlanningSettingsContent *dialog = openSettings(page);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->fitSwitch(), nullptr);
    for (VelmoraSwitch *sw : {dialog->fitSwitch(), dialog->intervalsSwitch()})
        EXPECT_FALSE(sw->isChecked());
    // No Apple health store here, so no watch to export to.
    EXPECT_EQ(dialog->watchSwitch(), nullptr);
    for (QLabel *label : dialog->findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("Apple Watch")))
            << label->text().toStdString();
    click(dialog->fitSwitch());
    settle();
    // working() is the dialog's own copy of the settings. It changes with the switch, and the
    // folder text follows it, while the stored settings stay as they are until a save.
    EXPECT_TRUE(dialog->working().garminExportEnabled);
    EXPECT_TRUE(
        dialog->exportFolderText().endsWith(QStringLiteral("/GarminPlannedWorkoutFitFiles")));
    grabBothThemes(QStringLiteral("planning_settings_dialog"));
    click(dialog->cancelButton());
    ASSERT_TRUE(waitUntil([&] { return !shownDialog<PlanningSettingsContent>(); }));
    settle();
    // Nothing has saved planning settings in this test so far, so a file existing at this point
    // could only come from the cancelled dialog.
    EXPECT_FALSE(QFile::exists(settingsFile()));
    EXPECT_EQ(changes, 0);

    // Meanwhile the athlete page changes another field; the save keeps it.
    ASSERT_TRUE(athlete->modifySettings([](const AthleteSettings &p) -> Result<AthleteSettings> {
        AthleteSettings changed = p;
        changed.maxHeartRate = 191;
        return changed;
    }));

    // Save with FIT on: the file and the reload.
    dialog = openSettings(page);
    ASSERT_NE(dialog, nullptr);
    // The cancelled dialog dropped its change, so the switch starts off again and one click turns
    // it on.
    click(dialog->fitSwitch());
    settle();
    // The saving state is read before the event loop turns: the save's answer comes through it,
    // and once it has, the dialog closes.
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->isSaving());
    ASSERT_TRUE(waitUntil([&] { return !shownDialog<PlanningSettingsContent>(); }));
    ASSERT_TRUE(waitUntil([&] { return state->settings().garminExportEnabled; }));
    EXPECT_FALSE(state->settings().appleWatchAutoExportEnabled);
    EXPECT_FALSE(state->settings().intervalsPlannedSessionSyncEnabled);
    // Read from the repository, so the timestamps compared later are the ones that were stored and
    // not those of a copy in memory.
    const PlanningSettings first = service<PlanningSettingsRepository>()->loadPlanningSettings();
    // Both times are optional. Were they missing, comparing them below would prove nothing about
    // keeping one and renewing the other.
    ASSERT_TRUE(first.createdAt && first.updatedAt);
    const AthleteSettings profile = athlete->settings();
    EXPECT_EQ(profile.maxHeartRate, 191);
    EXPECT_EQ(profile.acuteLoadMetric, QStringLiteral("tss"));
    EXPECT_EQ(profile.chronicLoadMetric, QStringLiteral("trimp"));
    ASSERT_NE(qobject_cast<VelmoraClickablePath *>(page->sidebar()->exportPathBox()), nullptr);

    // Saved again: createdAt kept, updatedAt new.
    QTest::qWait(5);
    // The few milliseconds waited before this let the clock move on, so the second updatedAt can
    // differ from the first.
    dialog = openSettings(page);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->fitSwitch()->isChecked());
    click(dialog->intervalsSwitch());
    settle();
    click(dialog->saveButton());
    // Waits for the second switch, as the FIT flag has been true since the first save and would
    // not show that this one has landed.
    ASSERT_TRUE(waitUntil([&] { return state->settings().intervalsPlannedSessionSyncEnabled; }));
    const PlanningSettings second = service<PlanningSettingsRepository>()->loadPlanningSettings();
    EXPECT_EQ(second.createdAt, first.createdAt);
    EXPECT_NE(second.updatedAt, first.updatedAt);
}

TEST_F(PlanningPageComposition, the_watch_catch_up_is_logged_once_when_the_switch_turns_on)
{
    // Checked before the app is started. Without an Apple health store the settings have no watch
    // switch, as the settings dialog test shows, and the click in the loop would have nothing to
    // act on.
    if (!platformHasAppleHealthStore())
        GTEST_SKIP() << "no Apple watch to export to on this platform";
    ASSERT_NE(startApp(), nullptr);
    RecordingLogger log;
    PlanningSettingsServices services = PlanningSettingsServices::fromRegistry(registry());
    // Replaces the registry's logger with the recorder for the editors built below. The recorder
    // is declared outside the loop, so it outlives each of them and keeps its lines from step to
    // step.
    services.logger = &log;
    const QString catchUp = QStringLiteral("Apple Watch not available - skipping catch-up sync");
    // Each save: the switch as set before it, whether to flip it, then the lines logged so far.
    struct Step
    {
        const char *name;
        bool flip;
        int lines;
    };
    // The counts are running totals, because the log is not cleared. Off to on gives 1; saving it
    // unchanged adds none; on to off adds none; off to on again gives 2. A line is thus due only
    // when the switch goes from off to on.
    const std::vector<Step> steps {
        {"turned on", true, 1},
        {"still on", false, 1},
        {"turned off", true, 1},
        {"on again", true, 2},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Loaded anew in each step, so every editor starts from what the previous step saved. That
        // is what makes the second step "still on" without a click.
        const PlanningSettings stored
            = service<PlanningSettingsRepository>()->loadPlanningSettings();
        // The outer optional tells whether the editor has reported closing, the inner one whether
        // it handed back settings. Both must be filled here, as the step ends with a save.
        std::optional<std::optional<PlanningSettings>> closed;
        PlanningSettingsContent content(PlanningSettingsForm::dialog, stored, services,
            [&](std::optional<PlanningSettings> s) { closed = s; });
        if (step.flip)
            content.watchSwitch()->click();
        settle();
        content.save();
        ASSERT_TRUE(waitUntil([&] { return closed.has_value(); }));
        ASSERT_TRUE(closed->has_value());
        // Counted right after the closing was reported, without a further wait, so the line has to
        // be logged by then.
        EXPECT_EQ(log.count(Logger::Level::Debug, catchUp), step.lines);
    }
}

TEST_F(
    PlanningPageComposition, an_unreadable_settings_file_opens_all_off_and_only_a_save_replaces_it)
{
    ASSERT_NE(startApp(), nullptr);
    auto state = service<PlanningState>();
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
    // JSON cut off in the middle of a value, so it cannot be parsed.
    const QByteArray damaged("{\"garminExportEnabled\": tru");
    {
        // The inner scope destroys the QFile, which closes it and writes out its buffer before the
        // state reads the file again.
        QFile f(settingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    bool reloaded = false;
    state->reloadSettings([&] { reloaded = true; });
    ASSERT_TRUE(waitUntil([&] { return reloaded; }));
    PlanningPage *page = openPage();
    ASSERT_NE(page, nullptr);
    PlanningSettingsContent *dialog = openSettings(page);
    ASSERT_NE(dialog, nullptr);
    // The defaults are expected as a whole: the FIT flag whose name still stands in the damaged
    // text must not come through as on.
    EXPECT_EQ(dialog->working(), PlanningSettings {});
    click(dialog->cancelButton());
    ASSERT_TRUE(waitUntil([&] { return !shownDialog<PlanningSettingsContent>(); }));
    // Compared byte by byte, so neither the failed read nor opening and cancelling the dialog may
    // have rewritten the file.
    EXPECT_EQ(readAll(settingsFile()), damaged);

    dialog = openSettings(page);
    ASSERT_NE(dialog, nullptr);
    click(dialog->intervalsSwitch());
    settle();
    click(dialog->saveButton());
    // The state shows the new value after the save, so once it does, the file can be compared with
    // the damaged text.
    ASSERT_TRUE(waitUntil([&] { return state->settings().intervalsPlannedSessionSyncEnabled; }));
    EXPECT_NE(readAll(settingsFile()), damaged);
}

TEST_F(PlanningPageComposition, the_settings_editors_edge_cases)
{
    ASSERT_NE(startApp(), nullptr);
    PlanningSettingsServices services = PlanningSettingsServices::fromRegistry(registry());
    struct Case
    {
        const char *name;
        PlanningSettingsForm form;
        bool directoryKnown;
        bool fitOn;
        bool hasFitSwitch;
        QString folder; // the FIT box's text; empty: no box
    };
    // The cases cross the form with the directory and the FIT flag. With FIT on, an unknown
    // directory gives a message in place of a path; with FIT off there is no box in either form.
    // Only the dialog has the FIT switch.
    const std::vector<Case> cases {
        {"dialog, directory unknown", PlanningSettingsForm::dialog, false, true, true,
            QStringLiteral("Export path not available")},
        {"dialog, FIT off: no boxes", PlanningSettingsForm::dialog, true, false, true, {}},
        {"sheet, FIT on: boxes, no switch", PlanningSettingsForm::sheet, true, true, false,
            QStringLiteral("/GarminPlannedWorkoutFitFiles")},
        {"sheet, FIT off: the heading only", PlanningSettingsForm::sheet, true, false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlanningSettingsServices s = services;
        // Replaces the directory lookup in this case's copy of the services, so the following
        // cases get the real one again.
        if (!c.directoryKnown)
            s.appDirectory = [] { return std::optional<QString>(); };
        PlanningSettings settings;
        settings.garminExportEnabled = c.fitOn;
        std::optional<PlanningSettings> given;
        // The two forms get their settings differently: the dialog is handed them, while the sheet
        // receives none and loads them itself. For the sheet they must therefore be in the
        // repository before it is built.
        if (c.form == PlanningSettingsForm::dialog) {
            given = settings;
        } else {
            ASSERT_TRUE(service<PlanningSettingsRepository>()->savePlanningSettings(settings));
        }
        PlanningSettingsContent content(c.form, given, s, {});
        ASSERT_TRUE(waitUntil([&] { return !content.isLoading(); }));
        settle();
        EXPECT_EQ(content.fitSwitch() != nullptr, c.hasFitSwitch);
        // Holds for the sheet as well: it shows no FIT switch, yet its working copy keeps the
        // stored value.
        EXPECT_EQ(content.working().garminExportEnabled, c.fitOn);
        if (c.folder.isEmpty()) {
            EXPECT_TRUE(content.exportFolderText().isEmpty());
        } else {
            // Only the end of the path is compared, as its beginning depends on the directory the
            // test runs in.
            EXPECT_TRUE(content.exportFolderText().endsWith(c.folder))
                << content.exportFolderText().toStdString();
        }
    }
}

TEST_F(PlanningPageComposition, garmin_workouts_list_details_and_delete_only_velmora_ones)
{
    ASSERT_NE(startApp(), nullptr);
    const QString workouts = QStringLiteral("/api/garmin/workout-api/workout");
    // The answers are given out in order: the first GET gets the two workouts, the second the
    // error. One extra load would use up the error early, which is why the number of requests is
    // checked after the page has opened. The answers are in place before signing in, so no request
    // can come ahead of them.
    backend().onSequence(QStringLiteral("GET"), workouts,
        {FakeResponse::json(200, R"([
            {"workoutId": 11, "workoutName": "Velmora intervals", "sport": "RUNNING",
             "workoutProvider": "Velmora", "estimatedDurationInSecs": 3900,
             "estimatedDistanceInMeters": 10000},
            {"workoutId": 12, "workoutName": "Coach ride", "sport": "CYCLING",
             "workoutProvider": "Garmin Coach"}])"),
            FakeResponse::json(500, R"({"error": "down"})")});
    backend().on(QStringLiteral("DELETE"), workouts + QStringLiteral("/11"),
        FakeResponse::json(200, R"({})"));
    signIn({QStringLiteral("garmin")});
    auto state = service<PlanningState>();
    // The page is opened only once the state knows of the Garmin connection, since the workouts
    // are loaded as the page opens.
    ASSERT_TRUE(waitUntil([&] { return state->hasGarminIntegration() && !state->isLoading(); }));

    // Loaded when the page opens.
    PlanningPage *page = openPage();
    ASSERT_NE(page, nullptr);
    GarminWorkoutsSection *section = page->sidebar()->garminSection();
    ASSERT_NE(section, nullptr);
    ASSERT_TRUE(waitUntil([&] { return section->rows().size() == 2; }));
    EXPECT_TRUE(section->isVisible());
    EXPECT_EQ(backend().requestCount(workouts), 1);
    GarminWorkoutRow *ours = section->rows()[0];
    GarminWorkoutRow *theirs = section->rows()[1];
    // 3900 seconds are 1 hour and 300 seconds, so "1h 5m"; 10000 metres give "10.0km".
    EXPECT_EQ(ours->findChild<QLabel *>(QStringLiteral("garmin_workout_line"))->text(),
        QStringLiteral("RUNNING · 1h 5m · 10.0km"));
    grabBothThemes(QStringLiteral("planning_page_garmin"));

    // Someone else's workout: details only. Ours: details and delete.
    auto labels = [](std::vector<VelmoraMenuItem> items) {
        QStringList out;
        for (const auto &i : items)
            out << i.label;
        return out;
    };
    EXPECT_EQ(labels(theirs->menuItems()), QStringList {QStringLiteral("View Details")});
    // The brackets around the list are needed: without them the macro would take the comma between
    // the two strings as the start of another argument.
    EXPECT_EQ(labels(ours->menuItems()),
        (QStringList {QStringLiteral("View Details"), QStringLiteral("Delete")}));

    ours->menuItems()[0].onTap();
    settle();
    QWidget *details = visibleWidget(QStringLiteral("garmin_workout_details"));
    ASSERT_NE(details, nullptr);
    QStringList texts;
    for (auto *l : details->findChildren<QLabel *>())
        texts << l->text();
    for (const QString &expected : {QStringLiteral("RUNNING"), QStringLiteral("1h 5m"),
             QStringLiteral("10.0km"), QStringLiteral("Velmora")})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
    for (auto *b : details->findChildren<VelmoraButtonBase *>())
        if (b->text() == QStringLiteral("Close"))
            click(b);
    ASSERT_TRUE(
        waitUntil([&] { return !visibleWidget(QStringLiteral("garmin_workout_details")); }));

    // Delete, confirmed: the DELETE call, the row gone, the notice.
    ours->menuItems()[1].onTap();
    settle();
    click(visibleWidget(QStringLiteral("delete_garmin_workout_delete")));
    ASSERT_TRUE(waitUntil([&] { return section->rows().size() == 1; }));
    EXPECT_EQ(backend().requestCount(workouts + QStringLiteral("/11")), 1);
    // The row is fetched again, because the deleted workout stood first and the other one has
    // moved up to its place.
    EXPECT_EQ(section->rows()[0]->workout().workoutName, QStringLiteral("Coach ride"));
    ASSERT_TRUE(waitUntil([&] {
        return toast()
            == QStringLiteral("Workout deleted / Successfully deleted workout from Garmin Connect");
    }));

    // The refresh fails: its error shows, and the list is empty.
    click(section->refreshButton());
    // This is the second GET, the one answered with status 500.
    ASSERT_TRUE(waitUntil([&] {
        return toast()
            == QStringLiteral("Failed to load Garmin workouts / Please check your Garmin "
                              "connection and try again");
    }));
    EXPECT_TRUE(section->rows().empty());
    EXPECT_EQ(section->statusText(), QStringLiteral("No Garmin workouts"));
}

TEST_F(PlanningPageComposition, a_too_many_requests_notice_shows_as_a_snackbar)
{
    ASSERT_NE(startApp(), nullptr);
    const QString workouts = QStringLiteral("/api/garmin/workout-api/workout");
    // Exporting takes two calls here: creating the workout succeeds and returns an id, and only
    // the call that schedules it is refused with status 429, "too many requests". The notice must
    // therefore come from the second call.
    backend().on(
        QStringLiteral("POST"), workouts, FakeResponse::json(200, R"({"workoutId": 4711})"));
    backend().on(QStringLiteral("POST"), QStringLiteral("/api/garmin/workout-api/schedule/"),
        FakeResponse::json(429, R"({"error": "rate limited"})"));
    signIn({QStringLiteral("garmin")});
    auto state = service<PlanningState>();
    ASSERT_TRUE(waitUntil([&] { return state->hasGarminIntegration() && !state->isLoading(); }));
    const QString id = saveTemplate(QStringLiteral("Tempo"), WorkoutType::run);
    PlanningSettings settings;
    // This is a different switch from garminExportEnabled, which the other tests use for the FIT
    // folder.
    settings.garminApiExportEnabled = true;
    ASSERT_TRUE(service<PlanningSettingsRepository>()->savePlanningSettings(settings));
    bool reloaded = false;
    state->reloadSettings([&] { reloaded = true; });
    ASSERT_TRUE(waitUntil([&] { return reloaded; }));
    ASSERT_NE(openPage(), nullptr);

    PlannedTrainingSession session;
    session.templateId = id;
    session.scheduledDate = DateTime::fromLocalDate(QDate::currentDate().addDays(2), QTime(7, 0));
    session.createdDate = DateTime::nowLocal();
    std::optional<bool> saved;
    state->savePlannedSession(session, [&](bool ok) { saved = ok; });
    ASSERT_TRUE(waitUntil([&] { return saved.has_value(); }));
    // The notice comes by its own path and may arrive after the save has answered, so it has its
    // own wait. Only the title is compared; toast() puts it first.
    ASSERT_TRUE(waitUntil([&] { return toast().startsWith(QStringLiteral("Too Many Requests")); }))
        << toast().toStdString();
    grabBothThemes(QStringLiteral("planning_page_notice"));
}

TEST_F(PlanningPageComposition, a_narrow_window_navigates_from_its_header_in_week_and_month)
{
    ASSERT_NE(startApp(), nullptr);
    auto state = service<PlanningState>();
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
    PlanningPage *page = openPage(700);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->isShowingMobileLayout(); }));
    PlanningMobileLayout *mobile = page->mobileLayout();
    CalendarState *cs = page->calendar()->state();
    const QString today = cs->displayTitle();
    // The header follows the calendar once its month has landed.
    ASSERT_TRUE(waitUntil([&] {
        // Three things have to agree: the load for the current view is over, the header shows the
        // calendar's own title, and the narrow layout holds a month grid. Taken earlier, the title
        // could still change by itself, and the checks on the buttons would prove nothing.
        return !cs->cache(cs->viewMode()).isLoading && mobile->titleText() == cs->displayTitle()
            && qobject_cast<MonthCalendarView *>(mobile->calendarView());
    })) << mobile->titleText().toStdString()
        << " against " << today.toStdString();
    EXPECT_EQ(mobile->titleText(), today);
    EXPECT_TRUE(
        qobject_cast<MonthCalendarView *>(mobile->calendarView())->weekButtonTexts().isEmpty());
    grabBothThemes(QStringLiteral("planning_page_narrow_month"));

    click(mobile->nextButton());
    EXPECT_TRUE(waitUntil([&] { return mobile->titleText() != today; }));
    // Tapping the title goes back to the current month after the step to the next one.
    mobile->tapTitle();
    EXPECT_TRUE(waitUntil([&] { return mobile->titleText() == today; }))
        << mobile->titleText().toStdString();

    // The week grid comes with the week's load from its worker.
    cs->setViewMode(CalendarViewMode::week);
    // The cache is kept per view mode, so once the mode has changed this asks about the week's
    // load and not the month's. The title kept next must belong to the finished week view, as the
    // step back is recognised by the title changing.
    ASSERT_TRUE(waitUntil([&] {
        return !cs->cache(cs->viewMode()).isLoading
            && qobject_cast<WeekCalendarView *>(mobile->calendarView())
            && mobile->titleText() == cs->displayTitle();
    }));
    const QString week = mobile->titleText();
    click(mobile->previousButton());
    EXPECT_TRUE(waitUntil([&] { return mobile->titleText() != week; }));
    grabBothThemes(QStringLiteral("planning_page_narrow_week"));

    // The settings sheet: no FIT switch.
    click(mobile->settingsButton());
    settle();
    PlanningSettingsContent *sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sheet = shownDialog<PlanningSettingsContent>();
        return sheet && !sheet->isLoading();
    }));
    EXPECT_EQ(sheet->fitSwitch(), nullptr);
    EXPECT_NE(sheet->intervalsSwitch(), nullptr);
    // Written against the platform check instead of a fixed answer, so the test holds with and
    // without an Apple health store.
    EXPECT_EQ(sheet->watchSwitch() != nullptr, platformHasAppleHealthStore());

    // Wide again: the sidebar and the calendar.
    window()->resize(1400, 900);
    // The open page changes its layout with the window's width; it does not have to be shown
    // again.
    ASSERT_TRUE(waitUntil([&] { return !page->isShowingMobileLayout(); }));
}

TEST_F(PlanningPageComposition, the_narrow_speed_dial_creates_a_template_saved_from_the_toolbar)
{
    ASSERT_NE(startApp(), nullptr);
    auto state = service<PlanningState>();
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
    PlanningPage *page = openPage(700);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->isShowingMobileLayout(); }));
    SpeedDialFab *dial = page->mobileLayout()->speedDial();
    ASSERT_NE(dial, nullptr);
    EXPECT_TRUE(dial->isVisible());
    // In the layout's bottom-right corner, over the calendar.
    const QRect box = dial->geometry();
    // The dial's right and bottom edges must lie within 40 pixels of the layout's, which allows
    // for a margin without fixing its size.
    EXPECT_GT(box.right(), page->mobileLayout()->width() - 40);
    EXPECT_GT(box.bottom(), page->mobileLayout()->height() - 40);

    click(dial->mainButton());
    // The entries unfold with an animation. Waiting for its end means that the entry is clicked at
    // its final place.
    ASSERT_TRUE(waitUntil([&] { return dial->progress() >= 1.0; }));
    grabBothThemes(QStringLiteral("planning_page_narrow_speed_dial"));
    // Entry 0 starts a new template; entry 1, used by the schedule test, opens the scheduling
    // sheet.
    click(dial->itemButton(0));
    ASSERT_TRUE(waitUntil([&] { return page->editor() != nullptr; }));
    settle();
    // The window is still narrow, so this shows that the editor has taken the place of the mobile
    // layout and does not lie above it.
    EXPECT_FALSE(page->isShowingMobileLayout());
    EXPECT_TRUE(page->editor()->isVisible());
    TemplateEditorActions *actions = page->editorActions();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->isVisible());
    // On a narrow page the toolbar carries save and back, so the editor's own header has to stay
    // hidden.
    EXPECT_FALSE(page->editor()
                     ->findChild<QWidget *>(QStringLiteral("template_editor_header"))
                     ->isVisible());

    // Without a title a tap stores nothing and turns the toolbar's save off.
    click(actions->saveButton());
    settle();
    EXPECT_TRUE(service<AbstractTrainingSessionTemplateRepository>()->getTemplates().empty());
    ASSERT_NE(page->editor(), nullptr);
    EXPECT_TRUE(page->editor()->titleError().has_value());
    EXPECT_FALSE(actions->isSaveEnabled());

    QTest::keyClicks(page->editor()->titleField(), QStringLiteral("Hill repeats"));
    // Save was switched off by the refused attempt, so only an edit can turn it on again; typing
    // the title does.
    ASSERT_TRUE(waitUntil([&] { return actions->isSaveEnabled(); }));
    grabBothThemes(QStringLiteral("planning_page_narrow_editor"));
    click(actions->saveButton());
    ASSERT_TRUE(waitUntil([&] {
        return service<AbstractTrainingSessionTemplateRepository>()->getTemplates().size() == 1;
    }));
    EXPECT_EQ(service<AbstractTrainingSessionTemplateRepository>()->getTemplates()[0].title,
        QStringLiteral("Hill repeats"));
    // A successful save closes the editor by itself, and the narrow layout returns. The test does
    // not close it.
    ASSERT_TRUE(waitUntil([&] { return page->editor() == nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return page->isShowingMobileLayout(); }));
    EXPECT_TRUE(waitUntil([&] { return state->templates().size() == 1; }));

    // Back without saving leaves the store alone.
    click(dial->mainButton());
    // The same dial is used as before the editor: the mobile layout outlives it, so the pointer is
    // still good.
    ASSERT_TRUE(waitUntil([&] { return dial->progress() >= 1.0; }));
    click(dial->itemButton(0));
    ASSERT_TRUE(waitUntil([&] { return page->editor() != nullptr; }));
    settle();
    click(visibleWidget(QStringLiteral("planning_narrow_editor_back")));
    ASSERT_TRUE(waitUntil([&] { return page->editor() == nullptr; }));
    EXPECT_TRUE(page->isShowingMobileLayout());
    EXPECT_EQ(service<AbstractTrainingSessionTemplateRepository>()->getTemplates().size(), 1u);
}

TEST_F(
    PlanningPageComposition, the_narrow_schedule_sheet_picks_a_template_a_date_and_keeps_the_time)
{
    ASSERT_NE(startApp(), nullptr);
    auto state = service<PlanningState>();
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
    const QString tempo = saveTemplate(QStringLiteral("Tempo"), WorkoutType::run);
    saveTemplate(QStringLiteral("Easy spin"), WorkoutType::bike);
    PlanningPage *page = openPage(700);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->isShowingMobileLayout(); }));
    SpeedDialFab *dial = page->mobileLayout()->speedDial();
    auto openSheet = [&]() -> PlanningScheduleSheetContent * {
        click(dial->mainButton());
        // EXPECT is used because ASSERT only works in functions that return nothing, and this
        // lambda returns the sheet. If none opened the result is null, which the callers assert
        // on.
        EXPECT_TRUE(waitUntil([&] { return dial->progress() >= 1.0; }));
        click(dial->itemButton(1));
        PlanningScheduleSheetContent *sheet = nullptr;
        EXPECT_TRUE(
            waitUntil([&] { return (sheet = shownDialog<PlanningScheduleSheetContent>()); }));
        return sheet;
    };

    // The kit's sheet takes its surface from the theme it opens in: each grab opens its own.
    auto theme = service<ThemeController>();
    ASSERT_NE(theme, nullptr);
    theme->setDarkMode(false);
    settle();

    // Moved to the next month: the sheet starts on its first day at 00:00.
    click(page->mobileLayout()->nextButton());
    settle();
    PlanningScheduleSheetContent *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    const QDate nextMonth = QDate::currentDate().addMonths(1);
    // Only the year and the month of the shifted date are used. addMonths shortens the day where
    // needed, so 31 January becomes the last day of February, while the sheet is expected on the
    // 1st.
    EXPECT_EQ(
        sheet->selectedDateTime().toLocal().date(), QDate(nextMonth.year(), nextMonth.month(), 1));
    EXPECT_EQ(sheet->timeField()->time(), QTime(0, 0));
    // Every template, and no template chosen: Schedule stores nothing.
    ASSERT_EQ(sheet->templateRows().size(), 2u);
    EXPECT_FALSE(sheet->selectedTemplateId().has_value());
    click(sheet->scheduleButton());
    settle();
    EXPECT_TRUE(service<AbstractPlannedTrainingSessionRepository>()->getPlannedSessions().empty());

    // The time is set before the date is picked, so the checks after the picker show that choosing
    // a day does not reset 18:30 to 00:00.
    sheet->timeField()->setTime(QTime(18, 30));
    click(sheet->dateRow());
    PlanningDatePickerContent *picker = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (picker = shownDialog<PlanningDatePickerContent>()); }));
    EXPECT_EQ(picker->calendar()->minimumDate(), QDate(2000, 1, 1));
    EXPECT_EQ(picker->calendar()->maximumDate(), QDate(2100, 1, 1));
    // Sends the calendar's own signal for a click on a day, which saves paging to that month. The
    // date is fixed and lies within the two limits checked above.
    Q_EMIT picker->calendar()->clicked(QDate(2027, 3, 9));
    ASSERT_TRUE(waitUntil([&] { return !shownDialog<PlanningDatePickerContent>(); }));
    EXPECT_EQ(sheet->selectedDateTime().toLocal().date(), QDate(2027, 3, 9));
    EXPECT_EQ(sheet->selectedDateTime().toLocal().hour(), 18);
    EXPECT_EQ(sheet->selectedDateTime().toLocal().minute(), 30);

    QWidget *tempoRow = nullptr;
    // The rows carry the template's id as a property, so the row is matched by id and depends
    // neither on its place in the list nor on its text.
    for (QWidget *row : sheet->templateRows())
        if (row->property("templateId").toString() == tempo)
            tempoRow = row;
    ASSERT_NE(tempoRow, nullptr);
    click(tempoRow);
    settle();
    ASSERT_EQ(sheet->selectedTemplateId(), std::optional<QString>(tempo));
    saveGrab(window(), QStringLiteral("planning_page_narrow_schedule_sheet_light"));
    click(sheet->scheduleButton());
    ASSERT_TRUE(waitUntil([&] {
        return service<AbstractPlannedTrainingSessionRepository>()->getPlannedSessions().size()
            == 1;
    }));
    const PlannedTrainingSession stored
        = service<AbstractPlannedTrainingSessionRepository>()->getPlannedSessions()[0];
    EXPECT_EQ(stored.templateId, tempo);
    // Compared in local time, the time in which the day and the hour were chosen, whatever zone
    // the stored value is kept in.
    EXPECT_EQ(stored.scheduledDate.toLocal().date(), QDate(2027, 3, 9));
    EXPECT_EQ(stored.scheduledDate.toLocal().hour(), 18);
    EXPECT_EQ(stored.scheduledDate.toLocal().minute(), 30);
    EXPECT_TRUE(waitUntil([&] { return !shownDialog<PlanningScheduleSheetContent>(); }));

    // Changed only after the first sheet has gone, because a sheet keeps the surface of the theme
    // it opened in. The dark picture needs a sheet opened from here on.
    theme->setDarkMode(true);
    settle();
    sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // Selected directly, as clicking a row has been tested above; this sheet is only opened for
    // its picture and schedules nothing.
    sheet->selectTemplate(tempo);
    settle();
    saveGrab(window(), QStringLiteral("planning_page_narrow_schedule_sheet_dark"));
}

TEST_F(PlanningPageComposition, the_narrow_templates_sheet_searches_edits_and_deletes_confirmed)
{
    ASSERT_NE(startApp(), nullptr);
    auto state = service<PlanningState>();
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
    saveTemplate(QStringLiteral("Easy jog"), WorkoutType::run);
    saveTemplate(QStringLiteral("Hill repeats"), WorkoutType::bike, QStringLiteral("Steep"));
    saveTemplate(QStringLiteral("Trail loop"), WorkoutType::mtb);
    PlanningPage *page = openPage(700);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->isShowingMobileLayout(); }));
    auto theme = service<ThemeController>();
    ASSERT_NE(theme, nullptr);
    theme->setDarkMode(false);
    settle();
    auto openSheet = [&]() -> PlanningTemplatesSheetContent * {
        click(page->mobileLayout()->templatesButton());
        PlanningTemplatesSheetContent *sheet = nullptr;
        EXPECT_TRUE(
            waitUntil([&] { return (sheet = shownDialog<PlanningTemplatesSheetContent>()); }));
        return sheet;
    };
    PlanningTemplatesSheetContent *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->shownTemplates().size(), 3u);
    saveGrab(window(), QStringLiteral("planning_page_narrow_templates_sheet_light"));

    // Only the workout type's name holds the text; the page's search follows the field.
    const QString bikeName = workoutTypeName(WorkoutType::bike);
    QTest::keyClicks(sheet->searchField(), bikeName.toUpper());
    // Read with no wait after the typing, so the sheet has to filter while the keys are handled.
    // The typed name is in capitals, which also shows that case does not matter.
    ASSERT_EQ(sheet->shownTemplates().size(), 1u);
    EXPECT_EQ(sheet->shownTemplates()[0].title, QStringLiteral("Hill repeats"));
    // The sidebar is not on show at this width, but its search field still has to carry the text
    // typed in the sheet: both work on one search.
    EXPECT_EQ(page->sidebar()->searchField()->text(), bikeName.toUpper());
    sheet->searchField()->setText(QStringLiteral("nothing like it"));
    ASSERT_NE(sheet->emptyState(), nullptr);
    EXPECT_EQ(sheet->emptyState()->title(), QStringLiteral("No Results"));
    sheet->searchField()->clear();
    ASSERT_EQ(sheet->shownTemplates().size(), 3u);

    // Delete: cancelled keeps it, confirmed removes it from the store and the sheet.
    const TrainingSessionTemplate trail = sheet->shownTemplates()[2];
    EXPECT_EQ(trail.title, QStringLiteral("Trail loop"));
    // Cards and shown templates share their positions, so the card at 2 belongs to the template
    // whose title was just checked.
    auto *remove = sheet->cards()[2]->findChild<QWidget *>(QStringLiteral("template_card_delete"));
    ASSERT_NE(remove, nullptr);
    click(remove);
    settle();
    QWidget *confirm = visibleWidget(QStringLiteral("delete_template"));
    ASSERT_NE(confirm, nullptr);
    for (auto *b : confirm->findChildren<VelmoraButtonBase *>())
        if (b->text() == QStringLiteral("Cancel") && b->isVisible()) {
            click(b);
            break;
        }
    ASSERT_TRUE(waitUntil([&] { return !visibleWidget(QStringLiteral("delete_template")); }));
    EXPECT_EQ(service<AbstractTrainingSessionTemplateRepository>()->getTemplates().size(), 3u);
    EXPECT_EQ(sheet->shownTemplates().size(), 3u);
    // Asks for the deletion through the sheet's method, as the card's button has been tested
    // above. The template is the copy taken earlier, which does not depend on the sheet's list
    // staying as it was.
    sheet->askDelete(trail);
    settle();
    click(visibleWidget(QStringLiteral("delete_template_delete")));
    ASSERT_TRUE(waitUntil([&] {
        return service<AbstractTrainingSessionTemplateRepository>()->getTemplates().size() == 2;
    }));
    EXPECT_TRUE(waitUntil([&] { return sheet->shownTemplates().size() == 2; }));

    // Edit closes the sheet and pushes the editor on that template.
    ASSERT_FALSE(sheet->cards().empty());
    // Read before the click, because editing closes the sheet and its list cannot be relied on
    // afterwards.
    const QString firstTitle = sheet->shownTemplates()[0].title;
    auto *edit = sheet->cards()[0]->findChild<QWidget *>(QStringLiteral("template_card_edit"));
    ASSERT_NE(edit, nullptr);
    click(edit);
    ASSERT_TRUE(waitUntil([&] { return page->editor() != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return !shownDialog<PlanningTemplatesSheetContent>(); }));
    EXPECT_EQ(page->editor()->titleField()->text(), firstTitle);
    EXPECT_NE(page->editorActions(), nullptr);
    page->closeEditor();
    settle();

    theme->setDarkMode(true);
    settle();
    ASSERT_NE(openSheet(), nullptr);
    settle();
    saveGrab(window(), QStringLiteral("planning_page_narrow_templates_sheet_dark"));
}

namespace {

/// The pointer entering or leaving a widget as the window system tells it.
void sendHover(QWidget *w, QEvent::Type type)
{
    const QPointF inside(w->rect().center());
    const QPointF outside(-1, -1);
    // The third position is where the pointer was before, so the two points swap roles: entering
    // goes from (-1, -1) to the centre, leaving from the centre to (-1, -1), which lies outside
    // the widget's rectangle.
    QHoverEvent event(type, type == QEvent::HoverEnter ? inside : outside,
        type == QEvent::HoverEnter ? inside : outside,
        type == QEvent::HoverEnter ? outside : inside);
    QApplication::sendEvent(w, &event);
}

} // namespace

TEST_F(PlanningPageComposition, the_calendar_reports_day_hovers_to_the_page_hover_state)
{
    ASSERT_NE(startApp(), nullptr);
    auto state = service<PlanningState>();
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
    PlanningPage *page = openPage();
    ASSERT_NE(page, nullptr);
    PlanningPageHoverState *hover = page->hoverState();
    ASSERT_NE(hover, nullptr);
    // Registered while the page exists, serving the page's calendar, empty after the first frame.
    EXPECT_EQ(service<PlanningPageHoverState>().get(), hover);
    // The hover state belongs to one calendar, so it must point to the calendar state this page
    // uses.
    EXPECT_EQ(hover->calendarState(), page->calendar()->state());
    EXPECT_EQ(hover->hoveredDay(), std::nullopt);

    MultiLevelCalendarWidget *calendar = page->calendar();
    const QDate day = QDate::currentDate();
    MonthDayWidget *cell = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        cell = calendar->monthView() ? calendar->monthView()->dayWidget(day) : nullptr;
        return cell != nullptr;
    }));
    sendHover(cell, QEvent::HoverEnter);
    EXPECT_EQ(hover->hoveredDay(), std::optional(day));
    EXPECT_TRUE(hover->isHovering());
    // Past the 15 ms window, leaving the day clears it.
    QTest::qWait(20);
    // Sent after a wait longer than the window, since a leave that follows the enter too closely
    // is not what this check is about.
    sendHover(cell, QEvent::HoverLeave);
    EXPECT_EQ(hover->hoveredDay(), std::nullopt);

    // The week grid reports the day of the slot under the pointer, and nothing once it leaves.
    calendar->switchView(CalendarViewMode::week);
    WeekCalendarView *week = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        week = calendar->weekView();
        return week && week->columns().size() == 7;
    }));
    // The week's own load rebuilds its columns when it lands: the column is taken after it.
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
    settle();
    QTest::qWait(20);
    // Fetched again after the load and the pause, as the earlier view was found before its columns
    // were rebuilt. The count is checked once more because a column is taken by position next.
    week = calendar->weekView();
    ASSERT_TRUE(week && week->columns().size() == 7);
    WeekDayColumn *column = week->columns().at(2);
    const QPointF at(column->slotRect(3).center());
    // A plain move with no button held, aimed at the centre of a slot, so that the position falls
    // on a slot and not on the line between two.
    QMouseEvent move(
        QEvent::MouseMove, at, column->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(column, &move);
    // Compared with the column's own day, so the test does not depend on the day the week starts
    // with.
    EXPECT_EQ(hover->hoveredDay(), std::optional(column->day()));
    QTest::qWait(20);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(column, &leave);
    EXPECT_EQ(hover->hoveredDay(), std::nullopt);

    // Each new planning page takes the registry's entry; closing one leaves another's in place.
    auto second = std::make_unique<PlanningPage>(PlanningPageServices::fromRegistry(registry()));
    // Two more pages are built without being shown. The registry's entry passes from the shown
    // page to the second and on to the third, so the third page's state is the one found
    // afterwards.
    auto third = std::make_unique<PlanningPage>(PlanningPageServices::fromRegistry(registry()));
    EXPECT_NE(second->hoverState(), hover);
    EXPECT_EQ(service<PlanningPageHoverState>().get(), third->hoverState());
    // The entry no longer belongs to the second page, so closing it must not clear what the third
    // page registered.
    second.reset();
    EXPECT_EQ(service<PlanningPageHoverState>().get(), third->hoverState());
    // The third page does own the entry, so closing it removes the entry. It does not fall back to
    // the first page's state, and the lookup returns null.
    third.reset();
    EXPECT_EQ(service<PlanningPageHoverState>(), nullptr);
    // The shown page's own state is still there for its calendar.
    EXPECT_FALSE(hover->isDisposed());
    EXPECT_EQ(hover->calendarState(), page->calendar()->state());
}

} // namespace velmora::test
