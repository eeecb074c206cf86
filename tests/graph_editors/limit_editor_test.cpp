// The limit editors against a host that stores each list it gets and hands it back: adds,
// parsing, per-limit debounced value edits on a hand-moved clock, colours, removal, and the
// edit still waiting when the editor goes.

#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/texts/graph_editor_texts.h"
#include "graph_editor_fixture.h"
#include "kit/graph_editors/metric_list/graph_limit_editor.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/form/settings_forms.h"
#include "kit/ui_kit/input/velmora_text_fields.h"

#include <QLabel>
#include <QUuid>

namespace velmora::test {
namespace {

// Runs the wide and the mobile limit editor against a host that records each list it is handed,
// stores it and gives it back through setLimits. Adds, removals and type changes arrive at once,
// while a value edit waits 500 ms for its own limit, so a test must move the clock with
// timers.advance to see it. In the tests, received counts the deliveries and limits holds the
// outcome. The callback captures the host by address, so the host has to stay in place for as long
// as an editor can call it.
template<typename Editor> struct LimitHost
{
    std::vector<GraphLimit> limits;
    // Holds refused lists too, because a list is recorded before ignore is looked at.
    std::vector<std::vector<GraphLimit>> received;
    bool ignore = false;
    Editor *editor = nullptr;

    LimitsChanged callback()
    {
        return [this](const std::vector<GraphLimit> &next) {
            received.push_back(next);
            // A refused list is neither stored nor handed back, so the editor gets no answer to
            // its change.
            if (ignore)
                return;
            limits = next;
            // The answer arrives while the editor is still inside the call that sent the list. The
            // pointer is null until make() has built the editor.
            if (editor)
                editor->setLimits(limits);
        };
    }
};

// The defaults matter to the comparisons: two limits written with the same id and value come out
// equal in colour and type as well.
GraphLimit limit(const char *id, double value, uint32_t color = 0xFF000000u,
    LimitType type = LimitType::moreThan)
{
    return GraphLimit(QString::fromUtf8(id), value, color, type);
}

class LimitEditor : public GraphEditorTest
{
protected:
    GraphLimitEditor *make(std::vector<GraphLimit> limits)
    {
        // Copied before the list is moved into the editor below; the other way round the host
        // would store a moved-from list.
        host.limits = limits;
        auto *e = new GraphLimitEditor(std::move(limits), host.callback(), services, window.get());
        host.editor = e;
        // The width follows the window, so a narrow window case also gives a narrow editor.
        e->setGeometry(8, 8, window->width() - 16, 200);
        e->show();
        flush();
        return e;
    }
    LimitHost<GraphLimitEditor> host;
};

// One text typed into the new limit's value. An unset added means the text is refused, and
// required tells whether the refusal shows "Required".
struct AddCase
{
    const char *text;
    std::optional<double> added;
    bool required;
};

TEST_P(LimitEditor, AddParsesTheValueOrLeavesEverything)
{
    // A comma is not read as a decimal point, an exponent is (-2.5e2 gives -250), and spaces
    // around a number are dropped. Of the refused texts, the empty one alone shows an error.
    const std::vector<AddCase> cases {{"", std::nullopt, true}, {"abc", std::nullopt, false},
        {"1,5", std::nullopt, false}, {"12.5", 12.5, false}, {"-2.5e2", -250.0, false},
        {" 7 ", 7.0, false}};
    for (const AddCase &c : cases) {
        SCOPED_TRACE(c.text);
        // Starts the round with no recorded lists and no editor pointer. The editor of the round
        // before was deleted at the end of the loop, so nothing still calls this host.
        host = {};
        auto *e = make({limit("a", 1)});
        // Type and colour are set away from the values they fall back to, so the reset after an
        // add can be seen.
        e->setNewType(LimitType::moreThan);
        e->setNewColor(QColor(0xFFF44336u));
        e->setNewValueText(QString::fromUtf8(c.text));
        e->addLimit();
        if (c.added) {
            ASSERT_EQ(host.received.size(), 1u);
            const auto &out = host.received.back();
            ASSERT_EQ(out.size(), 2u);
            EXPECT_EQ(out[0], limit("a", 1));
            EXPECT_DOUBLE_EQ(out[1].value(), *c.added);
            EXPECT_EQ(out[1].type(), LimitType::moreThan);
            EXPECT_EQ(out[1].colorArgb(), 0xFFF44336u);
            // The id is a random UUID, so the new limit cannot be compared whole and its fields
            // are checked one by one.
            EXPECT_EQ(QUuid(out[1].id()).version(), QUuid::Random);
            // Reset after an add: empty text, lessThan and black (not the starting blue).
            EXPECT_TRUE(e->newValueText().isEmpty());
            EXPECT_EQ(e->newType(), LimitType::lessThan);
            EXPECT_EQ(e->newColor().rgba(), 0xFF000000u);
        } else {
            // A refused text leaves the form as it was, so the user can correct it.
            EXPECT_TRUE(host.received.empty());
            EXPECT_EQ(e->newValueText(), QString::fromUtf8(c.text));
            EXPECT_EQ(e->newType(), LimitType::moreThan);
            EXPECT_EQ(e->errorText(), c.required ? QStringLiteral("Required") : QString());
        }
        delete e;
    }
}

TEST_P(LimitEditor, TypingClearsRequired)
{
    if (narrow())
        GTEST_SKIP() << "the wide field";
    auto *e = make({});
    e->addLimit();
    EXPECT_EQ(e->errorText(), QStringLiteral("Required"));
    EXPECT_TRUE(e->newValueField()->property("hasError").toBool());
    // Typing alone takes the error away, without a second press of the add button.
    type(e->newValueField(), QStringLiteral("4"));
    EXPECT_TRUE(e->errorText().isEmpty());
    EXPECT_EQ(e->newValueText(), QStringLiteral("4"));
}

TEST_P(LimitEditor, ValueEditsWaitPerLimitAndTheLastOfEachWins)
{
    if (narrow())
        GTEST_SKIP() << "the wide rows";
    auto *e = make({limit("a", 5), limit("b", 7)});
    ASSERT_EQ(e->rowValueFields().size(), 2u);
    // A value is shown with a decimal, so 5 reads "5.0".
    EXPECT_EQ(e->rowValueFields()[0]->text(), QStringLiteral("5.0"));
    // On the clock, a gets "3" at 0 and "30" at 200, which starts its wait again, and b gets "9"
    // at 400. So a arrives at 700 as 30 and b at 900 as 9.
    type(e->rowValueFields()[0], QStringLiteral("3"));
    timers.advance(200);
    type(e->rowValueFields()[0], QStringLiteral("30"));
    timers.advance(200);
    // Another row within 500 ms: its edit waits on its own, the first is not dropped.
    type(e->rowValueFields()[1], QStringLiteral("9"));
    EXPECT_TRUE(host.received.empty());
    timers.advance(300);
    ASSERT_EQ(host.received.size(), 1u);
    EXPECT_DOUBLE_EQ(host.limits[0].value(), 30.0);
    EXPECT_DOUBLE_EQ(host.limits[1].value(), 7.0);
    // The row still typing keeps its text through the host's rebuild.
    EXPECT_EQ(e->rowValueFields()[1]->text(), QStringLiteral("9"));
    timers.advance(200);
    ASSERT_EQ(host.received.size(), 2u);
    EXPECT_DOUBLE_EQ(host.limits[0].value(), 30.0);
    EXPECT_DOUBLE_EQ(host.limits[1].value(), 9.0);
    // Once its edit has been delivered, the row shows the stored value in the usual form instead
    // of the typed "9".
    EXPECT_EQ(e->rowValueFields()[1]->text(), QStringLiteral("9.0"));
}

TEST_P(LimitEditor, UnreadableOrEmptyValueEditsChangeNothing)
{
    auto *e = make({limit("a", 5)});
    for (const char *text : {"", "abc", "1,5"}) {
        e->updateLimitValue(0, QString::fromUtf8(text));
        // Longer than the 500 ms wait, so an edit that was queued would have been sent by now.
        timers.advance(600);
    }
    EXPECT_TRUE(host.received.empty());
}

TEST_P(LimitEditor, AWaitingEditFollowsItsLimitOrIsDropped)
{
    auto *e = make({limit("a", 1), limit("b", 2), limit("c", 3)});
    // The edit is aimed at c by index 2, then a goes and c moves to index 1. The wait belongs to
    // the limit and not to the index, so 33 still reaches c; the two deliveries are the removal
    // and the edit.
    e->updateLimitValue(2, QStringLiteral("33"));
    e->removeLimit(0);
    timers.advance(500);
    ASSERT_EQ(host.received.size(), 2u);
    EXPECT_EQ(host.limits, (std::vector<GraphLimit> {limit("b", 2), limit("c", 33)}));

    // Now b is at index 0 and is removed with its edit still waiting. The removal is the third and
    // last delivery, and 22 must not land on c, which has taken over index 0.
    e->updateLimitValue(0, QStringLiteral("22"));
    e->removeLimit(0);
    timers.advance(500);
    EXPECT_EQ(host.received.size(), 3u);
    EXPECT_EQ(host.limits, (std::vector<GraphLimit> {limit("c", 33)}));
}

TEST_P(LimitEditor, TypeChangesGoAtOnce)
{
    auto *e = make({limit("a", 1, 0xFF000000u, LimitType::moreThan)});
    e->updateLimitType(0, LimitType::lessThan);
    // The clock has not been moved, so a type change does not go through the wait used for values.
    ASSERT_EQ(host.received.size(), 1u);
    EXPECT_EQ(host.limits[0].type(), LimitType::lessThan);
    EXPECT_EQ(host.limits[0].id(), QStringLiteral("a"));
}

TEST_P(LimitEditor, SavingAColourMovesTheLimitToTheEnd)
{
    auto *e = make({limit("a", 1), limit("b", 2), limit("c", 3)});
    e->openLimitColorDialog(0);
    flush();
    ASSERT_NE(colorPicker(), nullptr);
    // Picks in the open dialog are held back: two of them send nothing, and Save delivers the last
    // one in a single list.
    colorPicker()->setCurrentColor(QColor(0xFF00FF00u));
    colorPicker()->setCurrentColor(QColor(0xFF0000FFu));
    EXPECT_TRUE(host.received.empty());
    click(dialogButton(QStringLiteral("Save")));
    ASSERT_EQ(host.received.size(), 1u);
    EXPECT_EQ(host.limits,
        (std::vector<GraphLimit> {limit("b", 2), limit("c", 3), limit("a", 1, 0xFF0000FFu)}));

    // Index 0 is b by now. Cancel drops the pick, and the editor no longer remembers a limit being
    // edited.
    e->openLimitColorDialog(0);
    flush();
    colorPicker()->setCurrentColor(QColor(0xFFFF0000u));
    click(dialogButton(QStringLiteral("Cancel")));
    EXPECT_EQ(host.received.size(), 1u);
    EXPECT_FALSE(e->limitBeingEdited().has_value());
}

TEST_P(LimitEditor, AnEditStillWaitingIsDeliveredWhenTheEditorGoes)
{
    auto *e = make({limit("a", 1), limit("b", 2)});
    e->updateLimitValue(0, QStringLiteral("10"));
    e->updateLimitValue(1, QStringLiteral("20"));
    // Deleting the editor sends both waiting edits together in one list, instead of one list for
    // each.
    delete e;
    // Cleared so that a late callback could not reach the deleted editor through the host.
    host.editor = nullptr;
    ASSERT_EQ(host.received.size(), 1u);
    EXPECT_EQ(host.limits, (std::vector<GraphLimit> {limit("a", 10), limit("b", 20)}));
    // Goes well past the wait to show that no timer outlives the editor and sends the edits again.
    timers.advance(1000);
    EXPECT_EQ(host.received.size(), 1u);
}

TEST_P(LimitEditor, AnIgnoredCallbackLeavesTheOldList)
{
    auto *e = make({limit("a", 5)});
    host.ignore = true;
    e->updateLimitType(0, LimitType::lessThan);
    e->removeLimit(0);
    // Both changes reached the host, yet the editor still shows the list it was given: it keeps no
    // changed copy of its own.
    EXPECT_EQ(host.received.size(), 2u);
    EXPECT_EQ(e->limits(), (std::vector<GraphLimit> {limit("a", 5)}));
    if (!narrow()) {
        EXPECT_EQ(e->rowValueFields().size(), 1u);
    }
}

TEST_P(LimitEditor, TheNarrowFormIsOneButtonAndASheet)
{
    auto *e = make({limit("a", 5)});
    EXPECT_EQ(e->isNarrowForm(), narrow());
    auto *sheetButton = e->findChild<QWidget *>(QStringLiteral("limit_sheet_button"));
    if (!narrow()) {
        EXPECT_EQ(sheetButton, nullptr);
        return;
    }
    ASSERT_NE(sheetButton, nullptr);
    // The number in brackets is the count of limits.
    EXPECT_EQ(static_cast<QAbstractButton *>(sheetButton)->text(),
        QStringLiteral("Extra visualizations (1)"));
    e->showMobileBottomSheet();
    flush();
    auto *title = window->findChild<QLabel *>(QStringLiteral("limit_tile_title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Value: 5.0"));
    // The empty value is refused here too, and the error has to appear on the sheet's own field.
    e->addLimit();
    flush();
    auto *field
        = window->findChild<VelmoraDenseTextField *>(QStringLiteral("sheet_new_limit_value"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->errorText(), QStringLiteral("Required"));
    keepPicture(QStringLiteral("limit_sheet"));
}

INSTANTIATE_TEST_SUITE_P(Widths, LimitEditor, kPickerWidthCases, windowCaseName);

// Uses the same host with the other editor type, which is why LimitHost is a template.
class LimitEditorMobile : public GraphEditorTest
{
protected:
    GraphLimitEditorMobile *make(std::vector<GraphLimit> limits)
    {
        host.limits = limits;
        auto *e = new GraphLimitEditorMobile(
            std::move(limits), host.callback(), services, window.get());
        host.editor = e;
        e->setGeometry(8, 8, window->width() - 16, 600);
        e->show();
        flush();
        return e;
    }
    LimitHost<GraphLimitEditorMobile> host;
};

TEST_P(LimitEditorMobile, AddResetsToTheBlueAccent)
{
    auto *e = make({});
    e->addLimit();
    EXPECT_EQ(e->errorText(), QStringLiteral("Required"));
    e->setNewValueText(QStringLiteral("4.5"));
    EXPECT_TRUE(e->errorText().isEmpty());
    // Set to another colour first, so the return to the accent can be seen. The wide editor goes
    // back to black instead.
    e->setNewColor(QColor(0xFFF44336u));
    e->addLimit();
    ASSERT_EQ(host.limits.size(), 1u);
    EXPECT_DOUBLE_EQ(host.limits[0].value(), 4.5);
    EXPECT_EQ(host.limits[0].type(), LimitType::lessThan);
    EXPECT_EQ(e->newColor().rgba(), kNewLimitColorArgb);
    EXPECT_TRUE(e->newValueText().isEmpty());
}

TEST_P(LimitEditorMobile, RowsBelongToTheirLimit)
{
    auto *e = make({limit("a", 1), limit("b", 2)});
    // Opens b, types 25 and then opens a, which closes b. The text and its waiting edit are kept
    // under b's id, so they survive the closing and the removal of a, after which b sits at index
    // 0.
    e->toggleRow(1);
    ASSERT_NE(e->openRowValueField(), nullptr);
    type(e->openRowValueField(), QStringLiteral("25"));
    e->toggleRow(0);
    EXPECT_EQ(e->openLimitId(), QStringLiteral("a"));
    EXPECT_EQ(e->rowText(QStringLiteral("b")), QStringLiteral("25"));
    // Removing the first keeps the kept text with "b".
    e->removeLimit(0);
    EXPECT_FALSE(e->openLimitId().has_value());
    timers.advance(500);
    EXPECT_EQ(host.limits, (std::vector<GraphLimit> {limit("b", 25)}));
    e->toggleRow(0);
    EXPECT_EQ(e->openRowValueField()->text(), QStringLiteral("25"));
}

TEST_P(LimitEditorMobile, EmptyRowTextSendsNothingAndColoursApplyInPlace)
{
    auto *e = make({limit("a", 1), limit("b", 2)});
    e->toggleRow(0);
    // An emptied field is not taken as zero; it sends nothing, even after the wait.
    type(e->openRowValueField(), QString());
    timers.advance(600);
    EXPECT_TRUE(host.received.empty());
    e->openLimitColorDialog(0);
    flush();
    // In this editor a pick is sent as it is made: three picks give three lists, Cancel takes none
    // of them back, and the limit keeps its place in the list.
    for (uint32_t c : {0xFF111111u, 0xFF222222u, 0xFF333333u})
        colorPicker()->setCurrentColor(QColor::fromRgba(c));
    click(dialogButton(QStringLiteral("Cancel")));
    EXPECT_EQ(host.received.size(), 3u);
    EXPECT_EQ(host.limits, (std::vector<GraphLimit> {limit("a", 1, 0xFF333333u), limit("b", 2)}));
}

TEST_P(LimitEditorMobile, TwoRowsEditedTogetherKeepBothAndAWaitingEditIsDelivered)
{
    auto *e = make({limit("a", 1), limit("b", 2)});
    e->updateLimitValue(0, QStringLiteral("11"));
    timers.advance(100);
    e->updateLimitValue(1, QStringLiteral("22"));
    // The clock now stands at 550. The edit of a, due at 500, has gone out, while that of b, made
    // at 100 and due at 600, still waits until the delete sends it.
    timers.advance(450);
    EXPECT_EQ(host.limits, (std::vector<GraphLimit> {limit("a", 11), limit("b", 2)}));
    delete e;
    EXPECT_EQ(host.limits, (std::vector<GraphLimit> {limit("a", 11), limit("b", 22)}));
}

// What the narrow editor shows, read as a person reads it: labels, buttons, tooltips, field
// labels and the type choices' placeholders, in the language shown, and again at a switch.
TEST_P(LimitEditorMobile, TextsSpeakTheLanguageShownAndFollowASwitch)
{
    // Static, so each catalogue outlives the call that makes it the current one.
    static const AppLocalizationsEn en;
    static const AppLocalizationsFi fi;
    auto *e = make({limit("a", 1)});
    // The row is opened so that the texts inside it are among those collected.
    e->toggleRow(0);
    flush();
    // Gathers the texts anew at each call, from whatever widgets the editor has at that moment, so
    // it can be used before and after the switch.
    const auto shown = [e] {
        QStringList texts;
        for (QWidget *w : e->findChildren<QWidget *>()) {
            if (auto *label = qobject_cast<QLabel *>(w))
                texts << label->text();
            if (auto *button = qobject_cast<QAbstractButton *>(w))
                texts << button->text();
            if (auto *input = qobject_cast<KitTextInput *>(w))
                texts << input->label();
            if (auto *dropdown = qobject_cast<VelmoraDropdownBase *>(w))
                texts << dropdown->placeholder() << dropdown->label();
            texts << w->toolTip();
        }
        texts.removeAll(QString());
        return texts;
    };
    // The list lookup compares whole entries and not parts of them, so each of these texts must
    // stand alone in some widget. Case is ignored.
    const LocalizedText *const texts[] = {&l10n::geType, &l10n::geAddVisualization,
        &l10n::geAddNewVisualization, &l10n::geValue, &l10n::geEdit, &l10n::geRemove};
    // Asking for one language and against the other catches an editor that has changed just some
    // of its texts. It needs texts that differ between the two languages.
    const auto expectIn = [&](const AppLocalizations &language, const AppLocalizations &other) {
        const QStringList now = shown();
        for (const LocalizedText *text : texts) {
            EXPECT_TRUE(now.contains(language(*text), Qt::CaseInsensitive))
                << language(*text).toStdString() << " not shown in "
                << now.join(u'|').toStdString();
            EXPECT_FALSE(now.contains(other(*text), Qt::CaseInsensitive))
                << other(*text).toStdString() << " still shown in " << now.join(u'|').toStdString();
        }
    };
    expectIn(en, fi);
    keepPicture(QStringLiteral("limit_editor_mobile_en"));
    // As the window switches: the catalogue first, then Qt's event to every widget.
    AppLocalizations::setCurrent(fi);
    QEvent change(QEvent::LanguageChange);
    // Sent straight to the editor and handled before the call returns; the flush then lets
    // follow-up work finish before the texts are read.
    QCoreApplication::sendEvent(e, &change);
    flush();
    expectIn(fi, en);
    EXPECT_EQ(e->openLimitId(), QStringLiteral("a")) << "the open row stays open";
    keepPicture(QStringLiteral("limit_editor_mobile_fi"));
    // The current catalogue is shared by the whole program, so it is put back to English for the
    // tests that compare English texts.
    AppLocalizations::setCurrent(en);
}

INSTANTIATE_TEST_SUITE_P(Widths, LimitEditorMobile,
    ::testing::Values(WindowCase {849, false}, WindowCase {849, true}), windowCaseName);

} // namespace
} // namespace velmora::test
