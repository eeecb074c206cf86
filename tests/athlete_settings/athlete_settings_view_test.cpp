/*
 * Drives the wide athlete settings page through its real controls and checks both what it shows
 * and what reaches storage. A test that needs a stored profile or a broken file puts it in place
 * first, then opens the page, since the controller is started while opening. From there it types
 * into fields and presses buttons found by object name, and reads the outcome from three places:
 * the widgets, the toast, and the settings held by the holder and on file. The holder is shared
 * with code outside the page, so some tests change it directly and expect the page to follow or to
 * leave those changes alone. The last test builds the pages through the registry instead.
 */
#include "athlete_pages_fixture.h"

#include "core/foundation/registry/service_registry.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "views/athlete_settings/athlete/athlete_settings_mobile.h"
#include "views/athlete_settings/athlete/athlete_settings_page_services.h"
#include "views/athlete_settings/athlete/athlete_settings_view.h"
#include "views/athlete_settings/controllers/athlete_settings_controller.h"

#include <QAbstractButton>
#include <QScrollArea>

using namespace velmora;
using namespace velmora::test;

namespace {

class AthleteSettingsViewTest : public AthletePagesBase
{
protected:
    // Call this before any other helper here, because they all search under view, which is null
    // until now. The order inside matters: open() comes first because the window is used as the
    // parent below, and the controller is started before the view is built on it. The scroll area
    // belongs to the window and takes ownership of the view in setWidget, so neither is deleted by
    // hand. settle() then lets pending work finish before the first check.
    AthleteSettingsView *openView(int widthPx = 1200, bool dark = false)
    {
        open(widthPx, dark, 900);
        controller = std::make_shared<AthleteSettingsController>(holder);
        controller->onInit();
        auto *scroll = new QScrollArea(window.get());
        scroll->setWidgetResizable(true);
        scroll->setGeometry(window->rect());
        view = new AthleteSettingsView(controller, scroll);
        scroll->setWidget(view);
        scroll->show();
        settle();
        return view;
    }

    KitTextInput *input(const QString &name) const { return view->findChild<KitTextInput *>(name); }
    // Gives the inner line edit, which is what type() needs, or null when no input has that name.
    QLineEdit *edit(const QString &name) const
    {
        auto *i = input(name);
        return i ? i->lineEdit() : nullptr;
    }
    QWidget *rowsBox(const QString &kind) const
    {
        return view->findChild<QWidget *>(QStringLiteral("athlete_%1_rows").arg(kind));
    }
    /// The visible rows of one zone table as "name lower-upper".
    QStringList rows(const QString &kind) const
    {
        QStringList out;
        // Rows are looked up by index from 0 and the loop has no upper bound: the first index that
        // is missing or hidden ends it. A gap in the numbering would therefore hide the later
        // rows, so the size of the result also checks that the indexes run on without a break.
        for (int i = 0;; ++i) {
            auto *row = rowsBox(kind)->findChild<QWidget *>(
                QStringLiteral("athlete_%1_row_%2").arg(kind).arg(i));
            // isVisibleTo asks whether the row would show if the view did, so a row that is
            // scrolled out of sight still counts while one hidden explicitly does not.
            if (!row || !row->isVisibleTo(view))
                break;
            out << row->findChild<KitTextInput *>(QStringLiteral("zone_name"))->text()
                    + QLatin1Char(' ')
                    + row->findChild<KitTextInput *>(QStringLiteral("zone_lower"))->text()
                    + QLatin1Char('-')
                    + row->findChild<KitTextInput *>(QStringLiteral("zone_upper"))->text();
        }
        return out;
    }
    QWidget *rowWidget(const QString &kind, int i) const
    {
        return rowsBox(kind)->findChild<QWidget *>(
            QStringLiteral("athlete_%1_row_%2").arg(kind).arg(i));
    }
    // Presses a control by object name and waits for the effects. The ASSERT leaves just this
    // helper when the control is missing; the calling test records the failure and carries on.
    void press(const QString &name)
    {
        auto *w = view->findChild<QWidget *>(name);
        ASSERT_NE(w, nullptr) << name.toStdString();
        click(w);
        settle();
    }

    std::shared_ptr<AthleteSettingsController> controller;
    AthleteSettingsView *view = nullptr;
};

} // namespace

// An empty stored pace list must still give five rows to edit. The scalar fields check formatting:
// 70.44 kg is shown with one decimal as 70.4, a pace of 270 seconds as 4:30, and an lthr that was
// not set as blank text instead of zero.
TEST_F(AthleteSettingsViewTest, shows_the_stored_profile_with_default_rows_for_empty_lists)
{
    AthleteSettingsChanges c;
    c.paceZones = ZoneList<PaceZone> {};
    c.maxHeartRate = 186;
    c.weightKg = 70.44;
    c.ftpa = std::optional<int64_t>(270);
    store(AthleteSettings::defaultSettings().copyWith(c));
    openView();
    EXPECT_EQ(input(QStringLiteral("athlete_max_heart_rate"))->text(), QStringLiteral("186"));
    EXPECT_EQ(input(QStringLiteral("athlete_weight"))->text(), QStringLiteral("70.4"));
    EXPECT_EQ(input(QStringLiteral("athlete_ftpa"))->text(), QStringLiteral("4:30"));
    EXPECT_EQ(input(QStringLiteral("athlete_lthr"))->text(), QString());
    EXPECT_EQ(rows(QStringLiteral("pace")).size(), 5);
    EXPECT_EQ(rows(QStringLiteral("pace")).front(), QStringLiteral("Zone 1 7:28-6:04"));
    // The fastest zone is open at its top: no "0:06 /km" bound.
    EXPECT_EQ(rows(QStringLiteral("pace")).back(), QStringLiteral("Zone 5 3:27-No limit"));
    EXPECT_EQ(rows(QStringLiteral("power")).front(), QStringLiteral("Z1 Active Recovery 0.0-55.0"));
    EXPECT_TRUE(view->findChild<QAbstractButton *>(QStringLiteral("athlete_unit_km"))->isChecked());
}

TEST_F(AthleteSettingsViewTest, calculates_zones_and_enables_the_buttons_only_for_usable_values)
{
    openView();
    auto *calculate
        = view->findChild<VelmoraOutlinedIconButton *>(QStringLiteral("athlete_calculate_zones"));
    auto *calculatePower = view->findChild<VelmoraOutlinedIconButton *>(
        QStringLiteral("athlete_calculate_power_zones"));
    // The second pass proves that calculating replaces the rows instead of appending, as the count
    // stays at five. The bounds scale with the maximum: Zone 2 ends at 70 percent (140 of 200, 133
    // of 190) and starts one beat above 60 percent (121 and 115), so neighbouring zones don't
    // share a beat.
    for (const auto &[maxHr, second] : std::vector<std::pair<QString, QString>> {
             {"200", "Zone 2 121-140"}, {"190", "Zone 2 115-133"}}) {
        type(edit(QStringLiteral("athlete_max_heart_rate")), maxHr);
        ASSERT_TRUE(calculate->isEnabled());
        click(calculate);
        ASSERT_EQ(rows(QStringLiteral("heart_rate")).size(), 5);
        EXPECT_EQ(rows(QStringLiteral("heart_rate"))[1], second);
    }
    EXPECT_EQ(rows(QStringLiteral("heart_rate"))[4], QStringLiteral("Zone 5 172-190"));
    // Text that is not a whole number disables the button as soon as it is typed. Zero does the
    // same for the power button below, although it is a readable number, because zones can't be
    // derived from it.
    type(edit(QStringLiteral("athlete_max_heart_rate")), QStringLiteral("19x"));
    EXPECT_FALSE(calculate->isEnabled());
    type(edit(QStringLiteral("athlete_ftp")), QStringLiteral("0"));
    EXPECT_FALSE(calculatePower->isEnabled());
    type(edit(QStringLiteral("athlete_ftp")), QStringLiteral("240"));
    ASSERT_TRUE(calculatePower->isEnabled());
    click(calculatePower);
    EXPECT_EQ(rows(QStringLiteral("power")).back(), QStringLiteral("SS Sweet Spot 84.0-97.0"));
}

TEST_F(AthleteSettingsViewTest, adds_and_removes_rows_renumbering_the_labels)
{
    openView();
    ASSERT_EQ(rows(QStringLiteral("heart_rate")).size(), 5);
    // Removes the second of five rows. What remains has to move up to indexes 0 to 3, or rows()
    // would stop after the first one.
    click(rowWidget(QStringLiteral("heart_rate"), 1)
              ->findChild<QWidget *>(QStringLiteral("zone_remove")));
    flush();
    const QStringList left = rows(QStringLiteral("heart_rate"));
    ASSERT_EQ(left.size(), 4);
    // The name is the athlete's own data and stays with its row, while the label follows the
    // position. The row now at index 1 is still named "Zone 3" but is labelled "Zone 2 Name".
    EXPECT_TRUE(left[1].startsWith(QStringLiteral("Zone 3 ")));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rowWidget(QStringLiteral("heart_rate"), i)
                      ->findChild<KitTextInput *>(QStringLiteral("zone_name"))
                      ->label(),
            QStringLiteral("Zone %1 Name").arg(i + 1));
    // Each table appends its own starting bounds, so a new row already holds text that can be read
    // back.
    press(QStringLiteral("athlete_add_zone"));
    EXPECT_EQ(rows(QStringLiteral("heart_rate")).back(), QStringLiteral("New Zone 0-0"));
    press(QStringLiteral("athlete_add_pace_zone"));
    EXPECT_EQ(rows(QStringLiteral("pace")).back(), QStringLiteral("New Zone 5:00-6:00"));
    press(QStringLiteral("athlete_add_power_zone"));
    EXPECT_EQ(rows(QStringLiteral("power")).back(), QStringLiteral("New Zone 0-100"));
}

// The page was loaded before these two changes, so a save that wrote back the profile as first
// loaded would lose them. The checks at the end on the onboarding flag and the imported cycling
// zones catch exactly that.
TEST_F(AthleteSettingsViewTest, saves_through_the_holder_keeping_what_the_page_does_not_edit)
{
    openView();
    // Stored elsewhere after the page loaded: a Garmin import through the same holder.
    ASSERT_TRUE(holder
                    ->modifySettings([](const AthleteSettings &p) {
                        return withGarminPowerZones(p,
                            {{QStringLiteral("cycling"), AthleteSettings::getDefaultPowerZones()}},
                            260);
                    })
                    .isSuccess());
    ASSERT_TRUE(holder
                    ->modifySettings([](const AthleteSettings &p) -> Result<AthleteSettings> {
                        AthleteSettingsChanges c;
                        c.onboardingCompleted = true;
                        return p.copyWith(c);
                    })
                    .isSuccess());
    // Lets the page take in both outside changes before typing starts, so that a refresh can't
    // arrive on top of the typed text.
    settle();
    auto *paceLower = rowWidget(QStringLiteral("pace"), 0)
                          ->findChild<KitTextInput *>(QStringLiteral("zone_lower"));
    // Seconds need not have two digits or stay below 60. "5:3" is 5 minutes 3 seconds, stored as 5
    // + 3/60 = 5.05 minutes, and "4:75" is 4 * 60 + 75 = 315 seconds. Zone bounds are kept in
    // minutes but ftpa in seconds.
    type(paceLower->lineEdit(), QStringLiteral("5:3"));
    type(edit(QStringLiteral("athlete_ftpa")), QStringLiteral("4:75"));
    type(edit(QStringLiteral("athlete_vo2max")), QStringLiteral("55.5"));
    const int before = files->saves;
    // Pressed in the pace section, yet ftpa and vo2max are expected in the stored profile too: one
    // press writes the edited fields together, in a single save.
    press(QStringLiteral("athlete_save_pace"));
    EXPECT_EQ(files->saves, before + 1); // once, through the holder
    EXPECT_EQ(toastTitle(), QStringLiteral("Success"));
    EXPECT_EQ(toastMessage(), QStringLiteral("Settings saved successfully"));
    const AthleteSettings stored = files->stored();
    EXPECT_NEAR(stored.paceZones[0]->lowerBound, 5.05, 1e-12);
    EXPECT_NEAR(stored.paceZones.back()->upperBound, 0.1, 1e-12); // "No limit" reads back
    EXPECT_EQ(stored.ftpa, 315);
    EXPECT_EQ(stored.vo2max, 55.5);
    EXPECT_TRUE(stored.onboardingCompleted);
    EXPECT_EQ(stored.sessionSpecificPowerZones.size(), 1u);
    EXPECT_EQ(holder->settings().ftpa, 315);

    // Without a colon the text is not a pace. For this optional field that means no value, and the
    // save still succeeds, whereas a zone bound that can't be read stops the save. The toast text
    // equals the earlier one, so the stored value is what proves that the second save took place.
    type(edit(QStringLiteral("athlete_ftpa")), QStringLiteral("4.30"));
    press(QStringLiteral("athlete_save"));
    EXPECT_EQ(toastMessage(), QStringLiteral("Settings saved successfully"))
        << toastMessage().toStdString() << controller->fields().ftpa.toStdString();
    EXPECT_EQ(files->stored().ftpa, std::nullopt);
}

// Each table has its own parser and so its own message. The save counter must not move, which
// shows that one bad field blocks the whole profile and not just its own value.
TEST_F(AthleteSettingsViewTest, an_unreadable_field_gives_its_error_and_stores_nothing)
{
    openView();
    const struct
    {
        QString kind;
        QString column;
        QString text;
        QString message;
    } cases[] = {
        {"pace", "zone_upper", "5:30:00", "Failed to save settings: Invalid pace format"},
        {"power", "zone_lower", "abc", "Failed to save settings: Invalid double: \"abc\""},
        {"heart_rate", "zone_upper", "1 2", "Failed to save settings: Invalid number: \"1 2\""},
    };
    for (const auto &c : cases) {
        const int before = files->saves;
        auto *field = rowWidget(c.kind, 0)->findChild<KitTextInput *>(c.column);
        const QString kept = field->text();
        type(field->lineEdit(), c.text);
        press(QStringLiteral("athlete_save"));
        EXPECT_EQ(toastTitle(), QStringLiteral("Error"));
        EXPECT_EQ(toastMessage(), c.message);
        EXPECT_EQ(files->saves, before);
        // Puts the readable text back, so that the next case has a single bad field and its
        // message can't come from this one.
        type(field->lineEdit(), kept);
    }
    // A blank maximum heart rate is an error, unlike a blank lthr, which the other tests save
    // without complaint. The holder keeps 180, the value it had before.
    type(edit(QStringLiteral("athlete_max_heart_rate")), QString());
    press(QStringLiteral("athlete_save_heart_rate"));
    EXPECT_EQ(toastMessage(), QStringLiteral("Failed to save settings: Invalid number: \"\""));
    EXPECT_EQ(holder->settings().maxHeartRate, 180);
}

TEST_F(AthleteSettingsViewTest, a_unit_change_is_stored_at_once_and_a_failed_one_is_reported)
{
    openView();
    // No save button is pressed here: choosing the unit writes it straight away, and success
    // raises no toast.
    press(QStringLiteral("athlete_unit_mi"));
    EXPECT_EQ(files->stored().speedUnit, SpeedUnit::miles);
    // Rows that exist are kept as they are.
    EXPECT_EQ(rows(QStringLiteral("pace")).front(), QStringLiteral("Zone 1 7:28-6:04"));
    EXPECT_FALSE(toaster->hasToast());

    // From here on every write fails, including the full save at the end of the test. The failed
    // switch must leave file, holder and button agreeing on miles.
    files->failSaves = true;
    press(QStringLiteral("athlete_unit_km"));
    EXPECT_EQ(toastTitle(), QStringLiteral("Error"));
    EXPECT_EQ(toastMessage(), QStringLiteral("Failed to save settings: No space left on device"));
    EXPECT_EQ(files->stored().speedUnit, SpeedUnit::miles);
    // Not stored, so not kept: the page shows the stored unit again.
    EXPECT_TRUE(view->findChild<QAbstractButton *>(QStringLiteral("athlete_unit_mi"))->isChecked());
    EXPECT_EQ(holder->settings().speedUnit, SpeedUnit::miles);

    press(QStringLiteral("athlete_save"));
    EXPECT_EQ(toastMessage(), QStringLiteral("Failed to save settings: No space left on device"));
}

TEST_F(AthleteSettingsViewTest, a_change_stored_elsewhere_shows_at_once)
{
    openView();
    ASSERT_TRUE(holder
                    ->modifySettings([](const AthleteSettings &p) -> Result<AthleteSettings> {
                        AthleteSettingsChanges c;
                        c.maxHeartRate = 201;
                        c.lthr = std::optional<int64_t>(171);
                        return p.copyWith(c);
                    })
                    .isSuccess());
    // The page is updated through the holder without a press or a reload. Both values were stored
    // in one change, so once the first shows, the second can be checked without waiting.
    ASSERT_TRUE(waitUntil([&] {
        return input(QStringLiteral("athlete_max_heart_rate"))->text() == QLatin1String("201");
    }));
    EXPECT_EQ(input(QStringLiteral("athlete_lthr"))->text(), QStringLiteral("171"));
}

TEST_F(AthleteSettingsViewTest, a_file_that_cannot_be_read_is_reported_on_load)
{
    // The folder has to exist first, because opening a file for writing does not create it. The
    // content is valid JSON with text where a number belongs, so the failure comes from reading
    // the field and not from parsing. The page still opens, with 180 in the field.
    QDir().mkpath(dir.filePath(QStringLiteral("settings")));
    QFile file(dir.filePath(QStringLiteral("settings/athlete_settings.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"maxHeartRate\": \"fast\"}");
    file.close();
    openView();
    EXPECT_EQ(toastTitle(), QStringLiteral("Error"));
    EXPECT_TRUE(toastMessage().startsWith(QStringLiteral("Error loading settings: ")))
        << toastMessage().toStdString();
    EXPECT_EQ(input(QStringLiteral("athlete_max_heart_rate"))->text(), QStringLiteral("180"));
}

class AthleteSettingsViewLook : public AthleteSettingsViewTest,
                                public ::testing::WithParamInterface<PageCase>
{
};

// Saves a picture of the whole page for each width, theme and language. The language is set before
// the page is opened, so the widgets are built with the right texts.
TEST_P(AthleteSettingsViewLook, grab)
{
    const PageCase p = GetParam();
    AppLocalizations::setCurrent(lookupAppLocalizations(QString::fromLatin1(p.language)));
    AthleteSettingsChanges c;
    c.ftpa = std::optional<int64_t>(270);
    c.lthr = std::optional<int64_t>(168);
    store(AthleteSettings::defaultSettings().copyWith(c));
    openView(p.widthPx, p.dark);
    // Grows the view to its full preferred height, so the picture holds the entire page and not
    // just the part that fits the 900 pixel window. The flush applies the new layout before the
    // grab.
    view->resize(p.widthPx - 20, view->sizeHint().height());
    flush();
    EXPECT_GT(view->height(), 800);
    // Width, theme and language all go into the name, for example wide_1200_dark_en, so no case
    // overwrites another's picture.
    saveGrab(view,
        QStringLiteral("wide_%1_%2_%3").arg(p.widthPx).arg(p.dark ? "dark" : "light", p.language));
}

INSTANTIATE_TEST_SUITE_P(Widths, AthleteSettingsViewLook,
    ::testing::Values(PageCase {1200, false, "en"}, PageCase {1200, true, "en"},
        PageCase {1200, false, "fi"}, PageCase {1200, true, "fi"}, PageCase {700, false, "en"},
        PageCase {700, true, "fi"}),
    pageCaseName);

// Uses open() instead of openView(), so the test neither creates nor starts a controller itself.
// The stored 177 can appear in the page only if the registry's controller was started along the
// way. The holder is registered before the page services and before either page is made.
TEST_F(AthleteSettingsViewTest, the_registry_builds_one_started_controller_for_the_settings_pages)
{
    AthleteSettingsChanges c;
    c.maxHeartRate = 177;
    store(AthleteSettings::defaultSettings().copyWith(c));
    open(1200, false);
    ServiceRegistry registry;
    registry.put(holder);
    registerAthleteSettingsPageServices(registry);
    QWidget *wide = makeAthleteSettingsView(registry, window.get());
    QWidget *compact = makeAthleteSettingsMobile(registry, window.get());
    ASSERT_NE(qobject_cast<AthleteSettingsView *>(wide), nullptr);
    ASSERT_NE(qobject_cast<AthleteSettingsMobile *>(compact), nullptr);
    auto *shown = static_cast<AthleteSettingsView *>(wide);
    EXPECT_EQ(shown->controller(), registry.find<AthleteSettingsController>().get());
    // Loading may finish later, so both pages are polled. The static casts rely on the
    // qobject_cast assertions above.
    ASSERT_TRUE(waitUntil([&] {
        auto *f = wide->findChild<KitTextInput *>(QStringLiteral("athlete_max_heart_rate"));
        return f->text() == QLatin1String("177")
            && static_cast<AthleteSettingsMobile *>(compact)->profile();
    }));
    // Closing a page must not end the controller that the pages share: one built afterwards has to
    // hold the same object that the registry hands out.
    delete wide;
    QWidget *again = makeAthleteSettingsView(registry, window.get());
    EXPECT_EQ(static_cast<AthleteSettingsView *>(again)->controller(),
        registry.find<AthleteSettingsController>().get());
}
