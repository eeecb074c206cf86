// What the program tells in passing, under the Finnish choice, through its own start-up: the
// toasts and the sync panel's status lines of flows run against loopback stand-ins, each the
// catalogue's Finnish and none of them English; and an integration page that is open when the
// language changes shows the other language at once.
#include "core/foundation/common/run_in_background.h"
#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/catalogue.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/integration_page_texts.h"
#include "core/foundation/l10n/texts/notice_texts.h"
#include "core/foundation/l10n/texts/onboarding_texts.h"
#include "core/foundation/l10n/texts/sync_texts.h"
#include "core/foundation/l10n/texts/toast_texts.h"
#include "features/integrations/base_sync.h"
#include "features/integrations/integration_services.h"
#include "features/integrations/intervals/intervals_credentials_storage.h"
#include "features/integrations/intervals/intervals_integration_info_controller.h"
#include "features/integrations/sync_loading_controller.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/info_box/velmora_info_box.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "stores/settings/providers/locale_provider.h"
#include "support/app_composition_fixture.h"
#include "support/fake_backend.h"
#include "support/wait_until.h"
#include "views/home/import_export/export_dialogs.h"
#include "views/integrations/base_integration_info_page.h"
#include "views/integrations/integrations_page.h"
#include "views/intervals/intervals_credentials_dialog.h"
#include "views/onboarding/onboarding_controller.h"
#include "views/onboarding/onboarding_wizard_screen.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <functional>

namespace velmora::test::finnish_toasts {
namespace {

// Drives the started program through scripted flows and compares what it shows with texts looked
// up in the catalogue, so no Finnish wording is typed here. The fixture class stores credentials,
// scripts the backend and runs syncs on a worker; the tests switch the language, act, and wait for
// the expected toast or widget text. The first test's flows share one running program, its
// keychain, the scripted answers and one list of status lines, so their order matters. As a second
// check, shown texts are looked up in a set of English forms. The current language outlives a
// test, so teardown puts English back.
const QString kAthletePath = QStringLiteral("/intervals/api/v1/athlete/i123");

// The page test compares the addresses of these two results to tell which language it is in, so
// the lookup must give the same object on each call.
const AppLocalizations &english()
{
    return lookupAppLocalizations(QStringLiteral("en"));
}
const AppLocalizations &finnish()
{
    return lookupAppLocalizations(QStringLiteral("fi"));
}

/// The catalogue's English forms that Finnish writes otherwise: a toast or line holding one of
/// them as a whole, or as the text before its first colon, was not made in Finnish.
bool isEnglishOnly(const QString &text)
{
    // Built once, on the first call, and kept for the rest of the process.
    static const QSet<QString> forms = [] {
        QSet<QString> english;
        for (const LocalizedText *t : allLocalizedTexts()) {
            const QString en = QString::fromUtf16(t->en);
            // A text that is the same in both languages proves nothing, so it is left out. One
            // with a placeholder is left out too, because on screen its placeholder is filled and
            // the whole text would not match.
            if (en != QString::fromUtf16(t->fi) && !en.contains(u'%'))
                english.insert(en);
        }
        return english;
    }();
    const QString trimmed = text.trimmed();
    // Matching is by whole text and is case-sensitive. For "A: B: C" the second lookup asks for
    // "A"; without a colon the section is the whole text again. An English word in the middle of a
    // longer line is not found here.
    return forms.contains(trimmed) || forms.contains(trimmed.section(u':', 0, 0).trimmed());
}

class FinnishToasts : public AppCompositionTest
{
protected:
    // Runs after a test that stopped at a failed assertion as well, so the next test does not
    // inherit Finnish. The language is reset before the base class takes its own state down.
    void TearDown() override
    {
        AppLocalizations::setCurrent(english());
        AppCompositionTest::TearDown();
    }

    // Writes both entries straight to the keychain, without the controller's validation or its
    // toast. The athlete id has to be the one in `kAthletePath`, or the sync would ask for paths
    // that are not scripted. A failed assertion leaves only this helper; the caller goes on.
    void storeIntervalsKey()
    {
        ASSERT_TRUE(keychain()
                        .write(IntervalsCredentialsStorage::apiKeyEntry(),
                            QStringLiteral("k3y-for-the-finnish-run"))
                        .isSuccess());
        ASSERT_TRUE(
            keychain()
                .write(IntervalsCredentialsStorage::athleteIdEntry(), QStringLiteral("i123"))
                .isSuccess());
    }

    /// One ride on 2 March 2024 with its streams, the athlete's settings and a wellness day.
    void scriptIntervalsSync()
    {
        // The listing's id "f1" is what ties the ride to the streams path scripted next. The ride
        // starts at 08:00 local time on 2 March, inside the range of 1 to 3 March that the sync
        // helpers ask for.
        backend().on("GET", kAthletePath + QStringLiteral("/activities"),
            FakeResponse::json(200,
                R"([{"id":"f1","type":"Ride","name":"lenkki","start_date":"2024-03-02T06:00:00Z",)"
                R"("start_date_local":"2024-03-02T08:00:00","elapsed_time":3,"average_heartrate":140}])"));
        // Three heart rates for an elapsed time of 3; their mean, 141, need not equal the
        // listing's average of 140, as no test here compares them.
        backend().on("GET", QStringLiteral("/intervals/api/v1/activity/f1/streams"),
            FakeResponse::json(200, R"([{"type":"heartrate","data":[140,141,142]}])"));
        backend().on("GET", kAthletePath + QStringLiteral("/sport-settings"),
            FakeResponse::json(200, R"([{"types":["Ride"],"ftp":250}])"));
        backend().on("GET", kAthletePath + QStringLiteral("/wellness"),
            FakeResponse::json(200, R"([{"id":"2024-03-02","hrv":61.0}])"));
    }

    /// Runs an integration's sync on a worker as the entry point does and waits for its end.
    void runSync(const AvailableIntegration &integration)
    {
        // Unlike `runIntervalsSync`, this keeps no status lines: only the toast of such a run is
        // looked at.
        auto sync = service<SyncFunction>(kSyncFunctionTag);
        ASSERT_NE(sync, nullptr);
        QObject context;
        // Empty until the completion callback fills it, which is what the wait below polls for.
        // What the outcome holds is not checked; the flow's toast tells how the run ended.
        std::optional<SyncOutcome> outcome;
        const DateTimeRange range {DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 3, 23)};
        runInBackground(
            &context, [sync, range, &integration] { return (*sync)(integration, range); },
            [&outcome](SyncOutcome o) { outcome = std::move(o); });
        ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }, 30000));
    }

    /// Runs the intervals.icu sync on a worker as the entry point does and waits for its end;
    /// the status lines the panel was given on the way are kept in `lines`.
    void runIntervalsSync(QStringList &lines)
    {
        // Lines come from two places: the `changed` signal while the run is on, and the finished
        // run's entries afterwards. Texts already in the list are skipped, so it holds each one
        // once, in the order first seen, and keeps growing when the caller passes the same list to
        // several runs.
        auto sync = service<SyncFunction>(kSyncFunctionTag);
        ASSERT_NE(sync, nullptr);
        auto loading = service<SyncLoadingController>();
        ASSERT_NE(loading, nullptr);
        QObject context;
        // `context` lives in the test's thread, so Qt's automatic connection runs the lambda there
        // even if the signal comes from the worker. The connection ends with `context` when the
        // function returns, so the captured references are not used by later signals.
        QObject::connect(loading.get(), &SyncLoadingController::changed, &context, [&] {
            if (auto line = loading->syncStatus(IntervalsIntegration().name());
                line && !lines.contains(*line))
                lines << *line;
            // The general status above and the entries per data type are separate texts, so both
            // are collected.
            for (const auto &[name, entries] : loading->getAllSyncProgress())
                for (const SyncDataTypeProgress &entry : entries)
                    if (!lines.contains(entry.getDisplayText()))
                        lines << entry.getDisplayText();
        });
        std::optional<SyncOutcome> outcome;
        const DateTimeRange range {DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 3, 23)};
        runInBackground(
            &context, [sync, range] { return (*sync)(IntervalsIntegration(), range); },
            [&outcome](SyncOutcome o) { outcome = std::move(o); });
        ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }, 30000));
        // Picks up the final texts of the run in case no `changed` handler saw them.
        for (const SyncDataTypeProgress &entry :
            loading->lastRunProgress(IntervalsIntegration().name()))
            if (!lines.contains(entry.getDisplayText()))
                lines << entry.getDisplayText();
    }
};

// Each flow is an action with the toast it must raise. After all of them the lines gathered by the
// three intervals.icu syncs are checked together.
TEST_F(FinnishToasts, the_flows_toast_and_report_progress_in_the_catalogues_finnish)
{
    ASSERT_NE(startApp(), nullptr);
    // Answers the flow that connects with athlete i123; without it the accepted key would have
    // nothing to be accepted by.
    backend().on(
        "GET", kAthletePath, FakeResponse::json(200, R"({"id":"i123","name":"Test Athlete"})"));
    chooseLanguage("fi");
    const AppLocalizations &fi = finnish();
    auto intervals = service<IntervalsIntegrationInfoController>();
    ASSERT_NE(intervals, nullptr);
    // Shared by the three intervals.icu syncs, so it ends up with lines of the successful run and
    // the failed ones.
    QStringList lines;

    // `title` and `message` are worked out while the table is built, before the first flow runs;
    // `run` is called later, in the loop. `name` labels a failure and also becomes part of the
    // screenshot's name.
    struct Flow
    {
        const char *name;
        std::function<void()> run;
        QString title;
        QString message;
    };
    // The order carries state: the sync flow stores the key, the failing listing still needs it,
    // and the next flow removes it. Moving a flow changes which toast it gets. An assertion that
    // fails inside a lambda leaves the lambda only, after which the loop still checks for the
    // toast.
    const std::vector<Flow> flows {
        {"intervals.icu without a key",
            [&] { intervals->validateAndSaveCredentials({}, QStringLiteral("i123"), {}); },
            fi(l10n::syncValidationError), fi(l10n::ipIntervalsBothRequired)},
        {"intervals.icu with a malformed athlete id",
            [&] {
                // Both fields are filled, so this is refused for the form of the id and not for a
                // missing value as in the flow before.
                intervals->validateAndSaveCredentials(
                    QStringLiteral("key"), QStringLiteral("../i1"), {});
            },
            fi(l10n::syncValidationError), fi(l10n::ipIntervalsInvalidAthleteId)},
        {"intervals.icu refusing the key",
            [&] {
                // The refusal is scripted for another athlete, i9, so the 200 answer for i123
                // stays in place for the next flow.
                backend().on("GET", QStringLiteral("/intervals/api/v1/athlete/i9"),
                    FakeResponse::json(401, R"({"error":"unauthorized"})"));
                intervals->validateAndSaveCredentials(
                    QStringLiteral("wrong"), QStringLiteral("i9"), {});
            },
            fi(l10n::ipConnectionFailed), fi(l10n::ipIntervalsKeyRefused)},
        {"intervals.icu accepting the key",
            [&] {
                intervals->validateAndSaveCredentials(
                    QStringLiteral("k3y-for-the-finnish-run"), QStringLiteral("i123"), {});
            },
            fi(l10n::commonSuccess), fi(l10n::syncIntervalsConnected)},
        {"an intervals.icu sync",
            [&] {
                // Stores the key itself, so the sync does not depend on what the connecting flow
                // left in the keychain. The script holds one ride, hence the plural form for a
                // count of 1 in the expected message.
                storeIntervalsKey();
                scriptIntervalsSync();
                runIntervalsSync(lines);
            },
            fi(l10n::syncComplete), fi.plural(l10n::syncIntervalsImported, 1)},
        {"an intervals.icu sync whose listing fails on the server",
            [&] {
                // Takes the place of the listing scripted by the previous flow; the other paths
                // keep their answers. The expected message is one catalogue text put inside
                // another: the server error fills the placeholder of the failed listing.
                backend().on("GET", kAthletePath + QStringLiteral("/activities"),
                    FakeResponse::json(500, R"({"error":"down"})"));
                runIntervalsSync(lines);
            },
            fi(l10n::syncSyncFailed),
            fi(l10n::syncIntervalsListFailed).arg(fi(l10n::syncServerError))},
        {"an intervals.icu sync without a stored key",
            [&] {
                // Takes away the key alone; the athlete id is not removed here, so the missing key
                // is enough to count as not connected.
                ASSERT_TRUE(
                    keychain().remove(IntervalsCredentialsStorage::apiKeyEntry()).isSuccess());
                runIntervalsSync(lines);
            },
            fi(l10n::syncNotConnected), fi(l10n::syncConnectIntervalsFirst)},
        {"an Oura sync whose connection has expired",
            [&] {
                // The wildcard covers whichever Oura path the sync asks for first. The body's
                // error code marks the 401 as an expired connection, which the expected text
                // names.
                backend().onRequest(
                    "GET", QStringLiteral("/api/oura/proxy/*"), [](const RecordedRequest &) {
                        return FakeResponse::json(
                            401, R"({"errorCode":"integrationTokenExpired","message":"expired"})");
                    });
                runSync(OuraIntegration());
            },
            fi(l10n::syncSyncErrorTitle).arg(QStringLiteral("Oura")),
            fi(l10n::syncExpired).arg(QStringLiteral("Oura"))},
        {"intervals.icu disconnected", [&] { intervals->disconnect({}); },
            fi(l10n::syncDisconnected), fi(l10n::syncIntervalsDisconnected)},
        {"a date format chosen in the settings",
            [&] {
                ASSERT_NE(showPage(6), nullptr);
                VelmoraDropdownBase *choice = nullptr;
                // The pointer is assigned on each poll, and a null result means keep waiting; once
                // the wait succeeds it holds the visible dropdown.
                ASSERT_TRUE(waitUntil([&] {
                    return (choice = qobject_cast<VelmoraDropdownBase *>(
                                visibleWidget(QStringLiteral("settings_date_format"))))
                        != nullptr;
                }));
                QAction *dotted = dropdownItem(choice, QStringLiteral("21.03.2024"));
                ASSERT_NE(dotted, nullptr);
                dotted->trigger();
            },
            fi(l10n::commonSuccess), fi(l10n::toastDateFormatUpdated)},
        {"a dashboard's configuration copied",
            [&] {
                // The dashboard's name goes into the toast, so the same "Aamut" fills the
                // placeholder of the expected message.
                ExportDashboardDialog::show(window(), QStringLiteral("Aamut"), {});
                QWidget *copy = nullptr;
                ASSERT_TRUE(waitUntil([&] {
                    return (copy = visibleWidget(QStringLiteral("copy_json_button"))) != nullptr;
                }));
                click(copy);
            },
            fi(l10n::pathCopied), fi(l10n::exportDashboardCopied).arg(QStringLiteral("Aamut"))},
    };
    for (const Flow &flow : flows) {
        SCOPED_TRACE(flow.name);
        // Without this a toast left from an earlier flow could satisfy the wait; two flows expect
        // the same validation title and two the same success title.
        clearShownToasts();
        flow.run();
        // A missing toast is recorded without stopping, so the remaining flows still run.
        EXPECT_TRUE(waitForToast(flow.title, flow.message))
            << shownToasts().join(u"\n").toStdString();
        // What a person sees of it, for a look at the longer Finnish words.
        saveGrab(window(), QStringLiteral("finnish_toast_") + QString::fromLatin1(flow.name));
        // A shown toast reads "title / message". It is split because the English set holds whole
        // texts: a joined pair would match nothing.
        for (const QString &shown : shownToasts())
            for (const QString &part : shown.split(QStringLiteral(" / ")))
                EXPECT_FALSE(isEnglishOnly(part)) << shown.toStdString();
    }

    // The last toast in both looks.
    for (const bool dark : {false, true}) {
        service<ThemeController>()->setDarkMode(dark);
        settle();
        saveGrab(window(), QStringLiteral("finnish_toast_last_") + (dark ? "dark" : "light"));
    }

    // The sync panel's lines of the runs: the steps and the counts, in Finnish.
    EXPECT_TRUE(lines.contains(fi(l10n::syncFetchingIntervalsActivities)))
        << lines.join(u"\n").toStdString();
    // One ride was listed and one was stored, so the count reads "1/1".
    EXPECT_TRUE(lines.contains(fi(l10n::syncTrainingDone).arg(QStringLiteral("1/1"))))
        << lines.join(u"\n").toStdString();
    // Comes from the run whose listing answered 500.
    EXPECT_TRUE(lines.contains(fi(l10n::syncTrainingFailed))) << lines.join(u"\n").toStdString();
    for (const QString &line : lines) {
        EXPECT_FALSE(isEnglishOnly(line)) << line.toStdString();
        // Texts with placeholders are not in the English set, so a filled English count line would
        // pass the check above; these two words catch it.
        EXPECT_FALSE(line.contains(QStringLiteral("Syncing"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("synced"))) << line.toStdString();
    }
}

// Opens each page once and then changes the language twice while it stays open, comparing the
// texts after each change.
TEST_F(FinnishToasts, an_open_integration_page_follows_a_change_of_language)
{
    ASSERT_NE(startApp({.size = QSize(1500, 900)}), nullptr);
    auto *integrations = qobject_cast<IntegrationsPage *>(showPage(page::integrations));
    ASSERT_NE(integrations, nullptr);
    settle();
    // Finds the page anew on each call, so no pointer is held across a change of language.
    const auto shownPage = [&](const char *key) {
        return qobject_cast<BaseIntegrationInfoPage *>(
            visibleWidget(QStringLiteral("integration_info_page_") + QLatin1String(key)));
    };
    // Gives the text of the first visible widget with that name, trying buttons, then info boxes,
    // then plain labels. Hidden widgets of the same name are passed over. A missing page or widget
    // gives an empty text, which lets a wait go on polling instead of reading a null pointer.
    const auto text = [](QWidget *page, const char *name) -> QString {
        if (!page)
            return {};
        for (auto *button : page->findChildren<VelmoraButtonBase *>(QString::fromLatin1(name)))
            if (button->isVisible())
                return button->text();
        for (auto *box : page->findChildren<VelmoraTextInfoBox *>(QString::fromLatin1(name)))
            if (box->isVisible())
                return box->textLabel()->text();
        for (auto *label : page->findChildren<QLabel *>(QString::fromLatin1(name)))
            if (label->isVisible())
                return label->text();
        return {};
    };
    // `tile` is the position in the page's list of tiles, `key` the ending of the info page's
    // object name, and `service` the name filled into the composed texts.
    struct Page
    {
        int tile;
        const char *key;
        QString service;
    };
    for (const Page &p : {Page {0, "oura", QStringLiteral("Oura")},
             Page {2, "garmin", QStringLiteral("Garmin Connect")}}) {
        SCOPED_TRACE(p.key);
        click(integrations->tiles().at(size_t(p.tile)));
        ASSERT_TRUE(waitUntil([&] { return shownPage(p.key) != nullptr; }));
        settle();
        // Finnish comes first because the page was opened in English, so both steps are real
        // changes. Ending in English gives the second page the same start.
        for (const AppLocalizations *language : {&finnish(), &english()}) {
            chooseLanguage(language == &finnish() ? "fi" : "en");
            const AppLocalizations &texts = *language;
            // The composed texts, which no swap of whole texts reaches.
            EXPECT_TRUE(waitUntil([&] {
                return text(shownPage(p.key), "integration_connect")
                    == texts(l10n::ipConnectWith).arg(p.service);
            })) << text(shownPage(p.key), "integration_connect").toStdString();
            // Compared by its beginning, so the box may say more after this text.
            EXPECT_TRUE(text(shownPage(p.key), "integration_connection_info")
                            .startsWith(texts(l10n::ipNativeFlow).arg(p.service)))
                << text(shownPage(p.key), "integration_connection_info").toStdString();
            EXPECT_EQ(text(shownPage(p.key), "integration_metric_types_heading"),
                texts(l10n::ipMetricTypes));
            // `QLatin1String` makes this a comparison of characters; two bare `const char *` would
            // be compared by address.
            if (p.key == QLatin1String("garmin")) {
                EXPECT_EQ(text(shownPage(p.key), "integration_history_title"),
                    texts(l10n::ipGarminImportTitle));
                // The link's target stands where the placeholder was, so only the text before it
                // is compared: "abc %1 def" would give "abc ". It is escaped because the label
                // holds HTML.
                EXPECT_TRUE(text(shownPage(p.key), "integration_history_link")
                                .startsWith(texts(l10n::ipInstructions)
                                                .section(QStringLiteral("%1"), 0, 0)
                                                .toHtmlEscaped()))
                    << text(shownPage(p.key), "integration_history_link").toStdString();
            } else {
                EXPECT_EQ(
                    text(shownPage(p.key), "oura_data_heading"), texts(l10n::ipOuraDataHeading));
            }
        }
    }
}

// The same switch is pressed twice, first to connect and then to disconnect, and each press must
// end in its own Finnish toast.
TEST_F(FinnishToasts, the_wizards_connect_and_disconnect_toast_in_finnish)
{
    // Onboarding is left unfinished so that the wizard is there to be found.
    ASSERT_NE(startApp({.completeOnboarding = false}), nullptr);
    backend().on(
        "GET", kAthletePath, FakeResponse::json(200, R"({"id":"i123","name":"Test Athlete"})"));
    chooseLanguage("fi");
    const AppLocalizations &fi = finnish();
    auto *wizard = root()->findChild<OnboardingWizardScreen *>();
    ASSERT_NE(wizard, nullptr);
    wizard->controller()->goToStep(3);
    // The card's switch acts on the known connection state, so it is not pressed before the states
    // are loaded.
    ASSERT_TRUE(waitUntil([&] { return wizard->controller()->integrationStatusesLoaded(); }));
    settle();
    // Looks the card up on each press instead of keeping a pointer between connecting and
    // disconnecting.
    const auto toggle = [&] {
        QWidget *card = wizard->stepView()->findChild<QWidget *>(
            QStringLiteral("integration_card_intervals"));
        ASSERT_NE(card, nullptr);
        click(card->findChild<QWidget *>(QStringLiteral("integration_switch")));
    };
    // Connecting through the card: the key's dialog, then the controller's toast.
    clearShownToasts();
    toggle();
    IntervalsCredentialsDialogContent *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        return (dialog = qobject_cast<IntervalsCredentialsDialogContent *>(
                    visibleWidget(QStringLiteral("intervals_credentials_dialog"))))
            != nullptr;
    }));
    // This id has to match the athlete scripted above, or the connection would not be accepted.
    dialog->athleteIdField()->setText(QStringLiteral("i123"));
    dialog->apiKeyField()->setText(QStringLiteral("k3y-for-the-finnish-run"));
    click(dialog->connectButton());
    EXPECT_TRUE(waitForToast(fi(l10n::commonSuccess), fi(l10n::syncIntervalsConnected)))
        << shownToasts().join(u"\n").toStdString();
    // The toast alone does not show that the wizard knows of the connection. The next press means
    // disconnecting only once it does.
    ASSERT_TRUE(waitUntil(
        [&] { return wizard->controller()->isIntegrationConnected(QStringLiteral("intervals")); }));
    settle();
    // Disconnecting asks first, then says it in the wizard's words.
    clearShownToasts();
    toggle();
    QPushButton *confirm = nullptr;
    // The button is found by its Finnish label, so this also checks the language of the
    // confirmation.
    ASSERT_TRUE(waitUntil([&] { return (confirm = visibleButton(fi(l10n::onbDisconnect))); }));
    click(confirm);
    // The wizard fills the service's name into a general text, while disconnecting through the
    // controller in the first test gives a text made for intervals.icu.
    EXPECT_TRUE(waitForToast(fi(l10n::syncDisconnected),
        fi(l10n::syncDisconnectedText).arg(QStringLiteral("Intervals.icu"))))
        << shownToasts().join(u"\n").toStdString();
    settle();
    saveGrab(window(), QStringLiteral("finnish_toast_wizard_disconnected"));
    // Covers the toasts since the last clearing, that is, those of disconnecting.
    for (const QString &shown : shownToasts())
        for (const QString &part : shown.split(QStringLiteral(" / ")))
            EXPECT_FALSE(isEnglishOnly(part)) << shown.toStdString();
}

} // namespace
} // namespace velmora::test::finnish_toasts
