// The intervals.icu connection through the program's own start-up: the wizard's card, the
// connection section and its dialog against a loopback stand-in of the service, the keychain as
// the only place of the key, and the zones and wellness steps over the program's stores.
#include "core/foundation/common/run_in_background.h"
#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/json.h"
#include "features/integrations/base_sync.h"
#include "features/integrations/integration_services.h"
#include "features/integrations/intervals/intervals_api_client.h"
#include "features/integrations/intervals/intervals_credentials_storage.h"
#include "features/integrations/intervals/intervals_integration_info_controller.h"
#include "features/integrations/intervals/usecases/intervals_wellness_sync_service.h"
#include "features/integrations/intervals/usecases/sync_intervals_zones_usecase.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/planning_settings.h"
#include "features/planning/training_session_template_repository.h"
#include "http_api_query.h"
#include "kit/components/card/platform_cards.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/snackbar/velmora_toaster.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "shell/navigation/velmora_app.h"
#include "stores/database/velmora_database.h"
#include "stores/settings/providers/athlete_settings_notifier.h"
#include "stores/training/data/training_session_repository.h"
#include "support/app_composition_fixture.h"
#include "support/fake_backend.h"
#include "support/wait_until.h"
#include "views/intervals/intervals_credentials_dialog.h"
#include "views/intervals/intervals_services.h"
#include "views/onboarding/onboarding_controller.h"
#include "views/onboarding/onboarding_wizard_screen.h"

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <atomic>
#include <thread>

namespace velmora::test {
namespace {

// A marker text unlike anything else in the program's data, so filesHolding() can look for it byte
// by byte under HOME. Attempts that should be refused use other keys, such as "wrong-key", and a
// hit for this text therefore comes from a key that was accepted.
const QString kKey = QStringLiteral("k3y-that-must-stay-secret-7781");
// The last segment is the athlete id that the tests type into the dialog or write to the keychain,
// so the two must stay equal. The routes for sport settings, wellness, activities, workouts and
// events are built by appending to this path.
const QString kAthletePath = QStringLiteral("/intervals/api/v1/athlete/i123");

// Shared ground for the tests below: a fake service that accepts athlete i123 from the start, and
// helpers to reach the section, the dialog, the toast and the keychain. A test changes an answer
// by registering the same method and path again, and the later registration wins. Services are
// looked up afresh through service<>() because restartApp() replaces them.
class IntervalsComposition : public AppCompositionTest
{
protected:
    // The accepting answer is registered before any test calls startApp(), so a test that says
    // nothing about the credentials check gets a good one. The wizard test relies on this.
    void SetUp() override
    {
        AppCompositionTest::SetUp();
        backend().on(
            "GET", kAthletePath, FakeResponse::json(200, R"({"id":"i123","name":"Test Athlete"})"));
    }
    /// A stored connection to athlete i123 and the planning switch of the plan sync on.
    void connectWithPlanSync()
    {
        // Writing straight to the keychain skips the dialog, so no check request is sent. The
        // planning settings come from the running program, which is why callers run startApp()
        // first.
        ASSERT_TRUE(keychain().write(IntervalsCredentialsStorage::apiKeyEntry(), kKey).isSuccess());
        ASSERT_TRUE(
            keychain()
                .write(IntervalsCredentialsStorage::athleteIdEntry(), QStringLiteral("i123"))
                .isSuccess());
        auto settings = service<PlanningSettingsRepository>();
        ASSERT_NE(settings, nullptr);
        // Loads the current settings, changes the one switch and saves the whole set, so that the
        // other planning settings keep their values.
        PlanningSettings on = settings->loadPlanningSettings();
        on.intervalsPlannedSessionSyncEnabled = true;
        ASSERT_TRUE(settings->savePlanningSettings(on));
    }
    std::shared_ptr<IntervalsIntegrationInfoController> controller() const
    {
        return service<IntervalsIntegrationInfoController>();
    }
    /// The section where the integration page will hold it, on the integrations page.
    IntervalsConnectionSection *showSection()
    {
        // EXPECT with an early return stands here instead of ASSERT, because ASSERT macros need a
        // function returning void. Callers check the returned pointer themselves.
        QWidget *page = showPage(5);
        EXPECT_NE(page, nullptr);
        if (!page)
            return nullptr;
        // The host is a plain child laid over the page and is not in the page's layout, so its
        // geometry has to be set by hand here and again in resizeWindow(). The filled background
        // and raise() keep the page beneath from showing through in the saved pictures.
        auto *host = new QWidget(page);
        host->setObjectName(QStringLiteral("intervals_section_host"));
        host->setAutoFillBackground(true);
        auto *column = new QVBoxLayout(host);
        column->setContentsMargins(24, 24, 24, 24);
        IntervalsConnectionSection *section = buildIntervalsConnectionSection(registry(), {}, host);
        EXPECT_NE(section, nullptr);
        column->addWidget(section);
        host->setGeometry(page->rect());
        host->show();
        host->raise();
        settle();
        return section;
    }
    /// The window at this width, the section's host following the page as a page's layout does.
    void resizeWindow(int width)
    {
        // The order matters: the first settle() gives the page its new size, then the host copies
        // the page's rectangle, and the second settle() lets the section lay itself out again.
        // Copying before the first settle() would take the old rectangle. With no section on show
        // the host step is skipped.
        window()->resize(width, 860);
        settle();
        if (QWidget *host = visibleWidget(QStringLiteral("intervals_section_host")))
            host->setGeometry(host->parentWidget()->rect());
        settle();
    }
    // Looks the dialog up on every call and gives null when none is visible, so tests poll it to
    // see the dialog open and close. Don't keep the pointer across a close.
    IntervalsCredentialsDialogContent *dialog() const
    {
        return qobject_cast<IntervalsCredentialsDialogContent *>(
            visibleWidget(QStringLiteral("intervals_credentials_dialog")));
    }
    // Replaces both fields and presses Connect. Input that fails validation is reported by the
    // time this returns, while an attempt that reaches the service ends later, so callers wait on
    // checks(), isValidating() or the dialog closing.
    void enter(const QString &athlete, const QString &key)
    {
        ASSERT_NE(dialog(), nullptr);
        dialog()->athleteIdField()->setText(athlete);
        dialog()->apiKeyField()->setText(key);
        click(dialog()->connectButton());
    }
    // Joins title and message as "Title / Message" so that one comparison covers both, and gives
    // an empty string when no toast is up.
    QString toast() const
    {
        auto toaster = service<VelmoraToaster>();
        return toaster && toaster->hasToast()
            ? toaster->title() + QStringLiteral(" / ") + toaster->message()
            : QString();
    }
    // Counts over the whole test, refused and accepted attempts alike, so a test with several
    // attempts compares it with a running total.
    int checks() const { return backend().requestCount(kAthletePath); }
    // A failed read and an absent entry both come back as nullopt. Comparing the result with a
    // text therefore also proves that the read succeeded.
    std::optional<QString> stored(const QString &entry) const
    {
        const auto read = keychain().read(entry);
        return read.isSuccess() ? read.value() : std::nullopt;
    }
    /// Every file under HOME holding the text, the keychain stand-in aside (it is in memory).
    QStringList filesHolding(const QString &text) const
    {
        QStringList found;
        // The Hidden filter matters because settings and logs often live in dot files and dot
        // directories, which the walk would otherwise pass over.
        QDirIterator it(homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text.toUtf8()))
                found << f.fileName();
        }
        return found;
    }
    // Saves one picture per theme with the suffix _light or _dark, and leaves the program in the
    // light theme whatever it was before. settle() after each switch lets the widgets repaint
    // before the picture is taken.
    void grabBothThemes(QWidget *widget, const QString &name)
    {
        for (bool dark : {false, true}) {
            service<ThemeController>()->setDarkMode(dark);
            settle();
            EXPECT_FALSE(
                saveGrab(widget, name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")))
                    .isEmpty());
        }
        service<ThemeController>()->setDarkMode(false);
        settle();
    }
};

// Walks one running program through the whole life of a connection: not connected, input stopped
// by validation, a key the service refuses, an accepted key, a cancelled and then a confirmed
// disconnect. The steps build on each other, because the request counts and the search of the
// files at the end cover everything that went before.
TEST_F(IntervalsComposition,
    the_section_connects_refuses_bad_input_and_disconnects_only_when_confirmed)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_NE(controller(), nullptr);
    IntervalsConnectionSection *section = showSection();
    ASSERT_NE(section, nullptr);
    // The connection status is read asynchronously after the start, so the card's title is only
    // compared once loading is over.
    ASSERT_TRUE(waitUntil([&] { return !controller()->isLoading(); }));
    settle();
    EXPECT_EQ(section->statusCard()->titleLabel()->text(), QStringLiteral("Not Connected"));
    for (int width : {1280, 800}) {
        resizeWindow(width);
        // The section changes to its mobile form below a width of 850, so 1280 gives the wide form
        // and 800 the narrow one. Waiting for the form keeps the pictures from showing a layout in
        // transition.
        ASSERT_TRUE(waitUntil([&] { return section->isMobileForm() == (width < 850); }));
        settle();
        grabBothThemes(visibleWidget(QStringLiteral("intervals_section_host")),
            QStringLiteral("intervals_section_not_connected_%1").arg(width));
    }
    resizeWindow(1280);

    click(visibleWidget(QStringLiteral("intervals_connect_account")));
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));

    // Blank values and ids that would change the request's path never reach the service.
    enter(QStringLiteral("i123"), QStringLiteral("   "));
    // Three spaces count as an empty key. There is no wait, because validation answers within the
    // click.
    EXPECT_EQ(
        dialog()->errorLabel()->text(), QStringLiteral("Please enter both Athlete ID and API Key"));
    EXPECT_EQ(
        toast(), QStringLiteral("Validation Error / Please enter both Athlete ID and API Key"));
    // Put into the request path, "i1/2" would add a segment, "i1?x=1" would start a query, "i%31"
    // would decode to "i1", and "../i123" would climb out of the athlete folder.
    for (const QString &hostile : {QStringLiteral("i1/2"), QStringLiteral("i1?x=1"),
             QStringLiteral("i%31"), QStringLiteral("../i123")}) {
        SCOPED_TRACE(hostile.toStdString());
        enter(hostile, kKey);
        // section() with 0, 0 keeps the part before the first " / ", which is the toast's title.
        // The message is left open here, and the next check only asks that the dialog shows some
        // text.
        EXPECT_EQ(toast().section(QStringLiteral(" / "), 0, 0), QStringLiteral("Validation Error"));
        EXPECT_FALSE(dialog()->errorLabel()->text().isEmpty());
    }
    // Only the service's requests count: the update check may reach the backend meanwhile.
    int intervalsRequests = 0;
    for (const RecordedRequest &request : backend().requests())
        intervalsRequests += request.path.startsWith(QStringLiteral("/intervals/")) ? 1 : 0;
    EXPECT_EQ(intervalsRequests, 0);

    // A refused key: the message in the dialog and the toast, the dialog stays, nothing stored.
    backend().on("GET", kAthletePath, FakeResponse::json(401, "{}"));
    // The spaces around the id must be trimmed before the request is built, since the wait below
    // counts requests to the exact path ending in i123.
    enter(QStringLiteral(" i123 "), QStringLiteral("wrong-key"));
    // Both conditions are needed: the count rises when the request arrives, while isValidating()
    // clears only once the controller has dealt with the answer. A total of exactly 1 also
    // confirms that none of the earlier attempts sent a check.
    ASSERT_TRUE(waitUntil([&] { return checks() == 1 && !controller()->isValidating(); }));
    settle();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->errorLabel()->text(),
        QStringLiteral("intervals.icu refused the API key or athlete ID"));
    EXPECT_TRUE(dialog()->errorLabel()->isVisible());
    EXPECT_EQ(toast(),
        QStringLiteral("Connection Failed / intervals.icu refused the API key or athlete ID"));
    // Credentials are to be stored after the service has accepted them, so a refused attempt must
    // leave the keychain without a key.
    EXPECT_FALSE(stored(IntervalsCredentialsStorage::apiKeyEntry()).has_value());
    click(visibleWidget(QStringLiteral("intervals_cancel_button")));
    ASSERT_TRUE(waitUntil([&] { return dialog() == nullptr; }));
    // Each look opened in its theme: a modal keeps the colours it opened with.
    for (int width : {1280, 800})
        for (bool dark : {false, true}) {
            resizeWindow(width);
            service<ThemeController>()->setDarkMode(dark);
            settle();
            click(visibleWidget(QStringLiteral("intervals_connect_account")));
            ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
            // The last message stays until the next attempt.
            EXPECT_EQ(dialog()->errorLabel()->text(),
                QStringLiteral("intervals.icu refused the API key or athlete ID"));
            enter(QStringLiteral("i123"), QStringLiteral("wrong-key"));
            ASSERT_TRUE(waitUntil([&] { return !controller()->isValidating(); }));
            settle();
            // The picture is of the whole window, not of the dialog alone, so that it also shows
            // how the dialog sits over the page at this width.
            EXPECT_FALSE(saveGrab(window(),
                QStringLiteral("intervals_dialog_refused_%1_%2")
                    .arg(width)
                    .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")))
                             .isEmpty());
            click(visibleWidget(QStringLiteral("intervals_cancel_button")));
            ASSERT_TRUE(waitUntil([&] { return dialog() == nullptr; }));
        }
    service<ThemeController>()->setDarkMode(false);
    resizeWindow(1280);
    click(visibleWidget(QStringLiteral("intervals_connect_account")));
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));

    // A good key closes the dialog; the card reads connected and the key is in the keychain only.
    backend().on("GET", kAthletePath, FakeResponse::json(200, R"({"id":"i123"})"));
    // The key goes in with spaces on both sides. The header and the keychain are later compared
    // with the bare key, so trimming has to happen before both the request and the storing.
    enter(QStringLiteral("i123"), QStringLiteral("  ") + kKey + QStringLiteral(" "));
    ASSERT_TRUE(waitUntil([&] { return dialog() == nullptr; }));
    // This is a wait of its own because the dialog closing and the card changing are separate
    // events, and the card may follow later.
    ASSERT_TRUE(waitUntil(
        [&] { return section->statusCard()->titleLabel()->text() == QLatin1String("Connected"); }));
    // The service takes HTTP Basic authentication with the fixed user name API_KEY and the key as
    // password, so the header is "Basic " and the Base64 of "API_KEY:" followed by the key. A
    // space left on the key would change the encoded text and fail here.
    EXPECT_EQ(backend().requestsTo(kAthletePath).last().header("Authorization"),
        "Basic " + QByteArray("API_KEY:" + kKey.toUtf8()).toBase64());
    ASSERT_NE(section->statusCard()->detailLabel(), nullptr);
    EXPECT_EQ(section->statusCard()->detailLabel()->text(), QStringLiteral("Athlete ID: i123"));
    EXPECT_EQ(stored(IntervalsCredentialsStorage::apiKeyEntry()), kKey);
    EXPECT_EQ(stored(IntervalsCredentialsStorage::athleteIdEntry()), QStringLiteral("i123"));
    EXPECT_EQ(toast(), QStringLiteral("Success / Intervals.icu connected successfully!"));
    // Once connected, the section offers disconnecting in place of connecting, so the connect
    // button must no longer be visible.
    EXPECT_EQ(visibleWidget(QStringLiteral("intervals_connect_account")), nullptr);
    for (int width : {1280, 800}) {
        resizeWindow(width);
        ASSERT_TRUE(waitUntil([&] { return section->isMobileForm() == (width < 850); }));
        settle();
        grabBothThemes(visibleWidget(QStringLiteral("intervals_section_host")),
            QStringLiteral("intervals_section_connected_%1").arg(width));
    }
    resizeWindow(1280);

    // Cancelling the confirmation keeps the credentials; confirming removes both.
    click(visibleWidget(QStringLiteral("intervals_disconnect")));
    ASSERT_TRUE(waitUntil([&] { return visibleButton(QStringLiteral("Cancel")) != nullptr; }));
    click(visibleButton(QStringLiteral("Cancel")));
    // Cancelling should change nothing, so there is no state to wait for. settle() gives a wrongly
    // started disconnect the chance to show up before the checks.
    settle();
    EXPECT_TRUE(controller()->isConnected());
    EXPECT_EQ(stored(IntervalsCredentialsStorage::apiKeyEntry()), kKey);
    click(visibleWidget(QStringLiteral("intervals_disconnect")));
    ASSERT_TRUE(waitUntil([&] { return visibleButton(QStringLiteral("Disconnect")) != nullptr; }));
    click(visibleButton(QStringLiteral("Disconnect")));
    // The next three checks don't wait, so by the time isConnected() turns false the toast must be
    // up and both keychain entries must be gone. Code that clears the flag first and removes the
    // entries later would fail here.
    ASSERT_TRUE(waitUntil([&] { return !controller()->isConnected(); }));
    EXPECT_EQ(toast(), QStringLiteral("Disconnected / Intervals.icu integration disconnected"));
    EXPECT_FALSE(stored(IntervalsCredentialsStorage::apiKeyEntry()).has_value());
    EXPECT_FALSE(stored(IntervalsCredentialsStorage::athleteIdEntry()).has_value());
    ASSERT_TRUE(waitUntil([&] {
        return section->statusCard()->titleLabel()->text() == QLatin1String("Not Connected");
    }));

    // Neither the log file, the preferences nor any settings file ever held the key.
    const QString encoded = QString::fromLatin1(QByteArray("API_KEY:" + kKey.toUtf8()).toBase64());
    // Two searches are needed: a logged request header would hold the Base64 form, which a search
    // for the plain key doesn't find. They run after the disconnect, so they cover the refused,
    // accepted and removed states together.
    EXPECT_EQ(filesHolding(kKey), QStringList {});
    EXPECT_EQ(filesHolding(encoded), QStringList {});
    // With no log file in use, the searches above would prove nothing about logging, so the path
    // must be set.
    EXPECT_FALSE(LogManager::logFilePath().isEmpty());
}

TEST_F(IntervalsComposition,
    a_start_without_a_keychain_service_logs_no_error_for_an_account_never_connected)
{
    // A desktop with no keychain service: the check finds nothing stored and says no error; a
    // keychain that fails otherwise is still an error.
    const auto errorsOfTheCheck = [] {
        // Gives -1 when the log can't be opened. Returning 0 instead would let the first
        // comparison pass without any log having been read.
        QFile file(LogManager::logFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        // Counts lines that hold both the message and the word ERROR, so the same message at a
        // lower level isn't counted.
        return int(QString::fromUtf8(file.readAll())
                       .split(QLatin1Char('\n'))
                       .filter(QStringLiteral("Error checking Intervals connection status"))
                       .filter(QStringLiteral("ERROR"))
                       .size());
    };
    // Set before startApp(), because the check under test is the one the program makes while
    // starting.
    keychain().setNoService(true);
    ASSERT_NE(startApp(), nullptr);
    ASSERT_NE(controller(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !controller()->isLoading(); }));
    EXPECT_FALSE(controller()->isConnected());
    EXPECT_EQ(errorsOfTheCheck(), 0);

    keychain().setNoService(false);
    // Now the service is there but reading from it fails, which is the case that must be reported.
    // The two switches stand for different conditions, so the first is turned off before the
    // second is turned on.
    keychain().setFailReads(true);
    bool checked = false;
    // The callback marks the end of this particular check. Waiting on isLoading() could pass
    // before the check has begun.
    controller()->checkConnectionStatus([&] { checked = true; });
    ASSERT_TRUE(waitUntil([&] { return checked; }));
    EXPECT_FALSE(controller()->isConnected());
    // The log grows over the whole run, so this is a total: none from the start and one from the
    // check just made.
    EXPECT_EQ(errorsOfTheCheck(), 1);
    keychain().setFailReads(false);
}

// What the check's answer says: a key or id the service refuses (401, 403) is named as refused;
// any other failure is a failed connection. Nothing is stored either way.
TEST_F(IntervalsComposition, a_refused_key_is_told_apart_from_a_failed_connection)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_NE(controller(), nullptr);
    ASSERT_NE(showSection(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !controller()->isLoading(); }));
    click(visibleWidget(QStringLiteral("intervals_connect_account")));
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
    // 404 belongs with the failed connections although the path names the athlete: only 401 and
    // 403 count as the service refusing the key or the id.
    const struct
    {
        int status;
        const char *message;
    } cases[] = {
        {401, "intervals.icu refused the API key or athlete ID"},
        {403, "intervals.icu refused the API key or athlete ID"},
        {500, "Failed to connect to intervals.icu"},
        {404, "Failed to connect to intervals.icu"},
    };
    // The number of checks expected so far. A failed attempt leaves the dialog open, so all four
    // cases are typed into the same dialog and the request count goes from 1 to 4. Comparing with
    // the total makes each round wait for its own request.
    int sent = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        backend().on("GET", kAthletePath, FakeResponse::json(c.status, "{}"));
        enter(QStringLiteral("i123"), QStringLiteral("some-key"));
        ++sent;
        ASSERT_TRUE(waitUntil([&] { return checks() == sent && !controller()->isValidating(); }));
        settle();
        ASSERT_NE(dialog(), nullptr);
        // The dialog and the toast must carry the same message. The toast merely puts its title in
        // front.
        EXPECT_EQ(dialog()->errorLabel()->text(), QString::fromUtf8(c.message));
        EXPECT_EQ(toast(), QStringLiteral("Connection Failed / ") + QString::fromUtf8(c.message));
        EXPECT_FALSE(stored(IntervalsCredentialsStorage::apiKeyEntry()).has_value());
    }
}

// A desktop without a keychain service: a good key connects and is kept until the program
// closes, as the README says; the next start is not connected.
TEST_F(IntervalsComposition, without_a_keychain_service_the_key_is_kept_until_the_program_closes)
{
    // Set before the start, so that both the first status check and the section meet a desktop
    // without the service.
    keychain().setNoService(true);
    ASSERT_NE(startApp(), nullptr);
    ASSERT_NE(controller(), nullptr);
    IntervalsConnectionSection *section = showSection();
    ASSERT_NE(section, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !controller()->isLoading(); }));
    // Gives an empty string while the label isn't visible, so it can be polled and also printed
    // when the wait fails.
    const auto aboutText = [&] {
        auto *about = qobject_cast<QLabel *>(visibleWidget(QStringLiteral("intervals_about_text")));
        return about ? about->text() : QString();
    };
    // Before connecting, the box already says where a key would be kept.
    ASSERT_TRUE(waitUntil([&] {
        return aboutText().startsWith(QStringLiteral("No keychain service is running"));
    })) << aboutText().toStdString();
    grabBothThemes(section, QStringLiteral("intervals_without_keychain_before_connecting"));
    click(visibleWidget(QStringLiteral("intervals_connect_account")));
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
    backend().on("GET", kAthletePath, FakeResponse::json(200, R"({"id":"i123"})"));
    enter(QStringLiteral("i123"), kKey);
    ASSERT_TRUE(waitUntil([&] { return dialog() == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return controller()->isConnected(); }));
    EXPECT_EQ(controller()->athleteId(), QStringLiteral("i123"));
    // Here the success sentence is the title and the warning is the message. With a working
    // keychain the title is "Success" and the sentence is the message, so the two outcomes can be
    // told apart by the toast alone.
    EXPECT_EQ(toast(),
        QStringLiteral("Intervals.icu connected successfully! / No keychain service is running: "
                       "the key is kept only until Velmora closes."));
    ASSERT_TRUE(waitUntil(
        [&] { return section->statusCard()->titleLabel()->text() == QLatin1String("Connected"); }));
    // The box about the key says where it is, not that it is stored securely.
    ASSERT_TRUE(waitUntil([&] {
        auto *about = qobject_cast<QLabel *>(visibleWidget(QStringLiteral("intervals_about_text")));
        return about && about->text().startsWith(QStringLiteral("No keychain service is running"));
    }));
    // The status read again (as every sync does) still finds it.
    bool checked = false;
    // The keychain can't give the key back in this state, so the connection survives a second
    // check only if the credentials storage answers from the copy kept in the program. Without
    // that copy the first sync would appear to disconnect the account.
    controller()->checkConnectionStatus([&] { checked = true; });
    ASSERT_TRUE(waitUntil([&] { return checked; }));
    EXPECT_TRUE(controller()->isConnected());
    // Never on disk.
    EXPECT_EQ(filesHolding(kKey), QStringList {});

    // The keychain service is still off, so a key found after this restart could only come from a
    // copy on disk.
    ASSERT_NE(restartApp(), nullptr);
    ASSERT_NE(controller(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !controller()->isLoading(); }));
    EXPECT_FALSE(controller()->isConnected());
    keychain().setNoService(false);
}

// The wizard must lead into the same dialog and the same keychain entries as the connection
// section. A wizard with its own way of storing could look connected and lose the account at the
// next start.
TEST_F(IntervalsComposition,
    the_wizard_card_connects_through_the_same_dialog_and_a_restart_keeps_the_connection)
{
    // Onboarding is left unfinished on purpose, since the test needs the wizard to be on show.
    ASSERT_NE(startApp({.completeOnboarding = false}), nullptr);
    auto *wizard = root()->findChild<OnboardingWizardScreen *>();
    ASSERT_NE(wizard, nullptr);
    wizard->controller()->goToStep(3);
    // Step 3 holds the integration cards. Their statuses are loaded asynchronously, so the test
    // waits for them before touching a switch.
    ASSERT_TRUE(waitUntil([&] { return wizard->controller()->integrationStatusesLoaded(); }));
    settle();
    QWidget *card
        = wizard->stepView()->findChild<QWidget *>(QStringLiteral("integration_card_intervals"));
    ASSERT_NE(card, nullptr);
    // Turning the switch on opens the credentials dialog. The card counts as connected only after
    // the dialog has been completed.
    click(card->findChild<QWidget *>(QStringLiteral("integration_switch")));
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
    enter(QStringLiteral("i123"), kKey);
    ASSERT_TRUE(waitUntil([&] { return dialog() == nullptr; }));
    ASSERT_TRUE(waitUntil(
        [&] { return wizard->controller()->isIntegrationConnected(QStringLiteral("intervals")); }));
    EXPECT_EQ(stored(IntervalsCredentialsStorage::apiKeyEntry()), kKey);

    ASSERT_NE(restartApp(), nullptr);
    // The restarted program has a new controller, so the old pointer can't be used and the new one
    // is tested for null on each poll. The keychain's content outlives the restart, and the
    // connection comes back from there.
    ASSERT_TRUE(waitUntil([&] { return controller() && controller()->isConnected(); }));
    EXPECT_EQ(controller()->athleteId(), QStringLiteral("i123"));
}

// Runs the two steps directly, without the full sync, on a worker thread as a sync does. Then it
// follows the written values through memory, a restart and the HTTP API, so a value lost at any of
// these stations is noticed.
TEST_F(IntervalsComposition, the_zones_and_wellness_steps_write_into_the_program_stores)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_TRUE(keychain().write(IntervalsCredentialsStorage::apiKeyEntry(), kKey).isSuccess());
    ASSERT_TRUE(keychain()
                    .write(IntervalsCredentialsStorage::athleteIdEntry(), QStringLiteral("i123"))
                    .isSuccess());
    // The two sports complement each other: Ride brings seven power zones and the FTP, Run brings
    // five heart rate zones and the maximum heart rate. The profile must end up with values from
    // both entries.
    backend().on("GET", kAthletePath + QStringLiteral("/sport-settings"),
        FakeResponse::json(
            200, R"([{"types":["Ride"],"power_zones":[55,75,90,105,120,150,999],"ftp":271},
                                           {"types":["Run"],"hr_zones":[130,145,160,172,185],"max_hr":191}])"));
    // Each field leads to a different kind of record. The first day has HRV, steps, sleep and
    // mood, the second has nothing but a resting heart rate, so days with absent fields are
    // covered too.
    backend().on("GET", kAthletePath + QStringLiteral("/wellness"),
        FakeResponse::json(
            200, R"([{"id":"2024-03-05","hrv":60.5,"steps":9000,"sleepSecs":27000,"mood":2},
                                           {"id":"2024-03-06","restingHR":50}])"));
    // The services are fetched here and handed to the worker as shared pointers, so they stay
    // alive for as long as the work holds them.
    auto profile = service<AthleteSettingsNotifier>();
    auto database = service<VelmoraDatabase>();
    auto storage = controller()->credentialsStorage();
    ASSERT_NE(profile, nullptr);
    ASSERT_NE(database, nullptr);
    QObject context;
    std::optional<QString> outcome;
    // What the sync run does with one client: read the credentials, zones, then wellness.
    runInBackground(
        &context,
        [storage, profile, database]() -> QString {
            // A failed read and an empty result both end the work with a text of its own. The
            // comparison further down would then show that the credentials were the reason.
            const auto credentials = storage->getCredentials();
            if (credentials.isFailure() || !credentials.value())
                return QStringLiteral("no credentials");
            // The client is created, used and disposed of inside the worker, and both steps share
            // it. It is disposed of after the second step, when the results are already held in
            // local values.
            auto client = IntervalsApiClient::withCredentials(
                credentials.value()->apiKey, credentials.value()->athleteId);
            const auto zones = SyncIntervalsZonesUseCase(*client, profile).call();
            const auto wellness = IntervalsWellnessSyncService(*client).syncWellness(
                *database, {DateTime::local(2024, 3, 5), DateTime::local(2024, 3, 6, 23)});
            client->dispose();
            // The zones step returns nothing on success and an error object otherwise, so an empty
            // result is turned into "zones ok" and an error into its message.
            return (zones ? zones->message : QStringLiteral("zones ok")) + QStringLiteral("; ")
                + wellness.toString();
        },
        [&](QString text) { outcome = text; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    // Two days processed. HRV on the 5th and the resting heart rate on the 6th make sensing 2,
    // while mood, sleep and steps occur on the 5th alone and make 1 each.
    EXPECT_EQ(*outcome,
        QStringLiteral(
            "zones ok; WellnessSyncResult(processed: 2, stress: 1, sensing: 2, sleep: 1, "
            "activityMetrics: 1, errors: 0)"));
    EXPECT_EQ(profile->settings().ftp, 271);
    EXPECT_EQ(profile->settings().maxHeartRate, 191);
    EXPECT_EQ(profile->settings().powerZones.size(), 7u);
    EXPECT_EQ(profile->settings().heartRateZones.size(), 5u);
    // The range ends at 23:00 on the 6th, but the service is asked in whole days, so only the
    // dates appear in the query.
    EXPECT_EQ(backend().requestsTo(kAthletePath + QStringLiteral("/wellness")).last().query,
        QStringLiteral("oldest=2024-03-05&newest=2024-03-06"));

    ASSERT_NE(restartApp(), nullptr);
    // The restarted program reads the stored profile on a worker.
    auto restarted = service<AthleteSettingsNotifier>();
    EXPECT_TRUE(waitUntil([&] { return restarted->settings().ftp == 271; }))
        << restarted->settings().ftp;
    const auto rows = service<VelmoraDatabase>()->select(
        QStringLiteral("SELECT id FROM intervals_sensing_entities"));
    ASSERT_TRUE(rows.isSuccess());
    // One row for each day that carried a vital value, read after the restart. The rows therefore
    // come from the database file and not from memory.
    EXPECT_EQ(rows.value().size(), 2);

    // The stored wellness days are what graphs, tiles and the HTTP API read, as the catalogue
    // offers them: vitals, steps, the night and the ratings, with no source named.
    const ValueList days = queryThroughHttpApi(registry(),
        {QStringLiteral("sensing.hrv"), QStringLiteral("sensing.rhr"),
            QStringLiteral("activity.steps"), QStringLiteral("sleep.duration"),
            QStringLiteral("stress.mood")},
        QDate(2024, 3, 5), QDate(2024, 3, 7));
    EXPECT_EQ(
        valueOnDay(days, QStringLiteral("2024-03-05"), QStringLiteral("sensing.hrv")).toDouble(),
        60.5);
    EXPECT_EQ(
        valueOnDay(days, QStringLiteral("2024-03-06"), QStringLiteral("sensing.rhr")).toDouble(),
        50.0);
    EXPECT_EQ(
        valueOnDay(days, QStringLiteral("2024-03-05"), QStringLiteral("activity.steps")).toDouble(),
        9000.0);
    EXPECT_EQ(
        valueOnDay(days, QStringLiteral("2024-03-05"), QStringLiteral("sleep.duration")).toDouble(),
        27000.0)
        << toJsonText(Value(days)).toStdString();
    // For the mood the test asks only that a value is there. The other fields are compared with
    // the exact numbers the service sent.
    EXPECT_FALSE(
        valueOnDay(days, QStringLiteral("2024-03-05"), QStringLiteral("stress.mood")).isNull())
        << toJsonText(Value(days)).toStdString();
}

// Runs the sync function three times over one range: a first import with a second call arriving in
// the middle, a repeat that replaces, and a listing that fails. The repeat and the failure use the
// sessions and state left by the run before.
TEST_F(IntervalsComposition, a_sync_from_the_entry_point_stores_the_activities_as_sessions)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_TRUE(keychain().write(IntervalsCredentialsStorage::apiKeyEntry(), kKey).isSuccess());
    ASSERT_TRUE(keychain()
                    .write(IntervalsCredentialsStorage::athleteIdEntry(), QStringLiteral("i123"))
                    .isSuccess());
    // Builds activities a1 to a3 on 1 to 3 March. arg(i) fills every %1, in ids and dates alike,
    // and the second arg puts the name in. The name is what lets the repeat be told from the first
    // run. An elapsed time of 3 seconds matches the three samples in each stream.
    auto listFor = [](const char *name) {
        QByteArrayList objects;
        for (int i = 1; i <= 3; ++i)
            objects << QStringLiteral(
                R"({"id":"a%1","type":"Ride","name":"%2","start_date":"2024-03-0%1T06:00:00Z",)"
                R"("start_date_local":"2024-03-0%1T08:00:00","elapsed_time":3,"average_heartrate":140,)"
                R"("device_name":"Garmin Edge","power_meter":"Stages","power_meter_serial":"pm1"})")
                           .arg(i)
                           .arg(QLatin1String(name))
                           .toUtf8();
        return "[" + objects.join(',') + "]";
    };
    const QString activities = kAthletePath + QStringLiteral("/activities");
    // The first list waits until the test lets it go, so a second call meets a running sync.
    std::atomic<bool> release {false};
    // Atomic because the fake service handles requests on another thread than the test. It counts
    // the listings answered by the handler below.
    std::atomic<int> listed {0};
    backend().onRequest("GET", activities, [&](const RecordedRequest &) {
        ++listed;
        // Holds the first listing back until release is set, so the first sync is certainly still
        // running when the second call is made. Without it the outcome would depend on timing.
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return FakeResponse::json(200, listFor("first"));
    });
    // Each activity gets heart rate, power and position with three samples. latlng carries
    // latitudes in "data" and longitudes in "data2". Both "watts" and "power" are sent, and the
    // lap is later expected to hold three power samples, not six.
    for (int i = 1; i <= 3; ++i)
        backend().on("GET", QStringLiteral("/intervals/api/v1/activity/a%1/streams").arg(i),
            FakeResponse::json(200,
                R"([{"type":"heartrate","data":[140,141,142]},{"type":"watts","data":[1,2,3]},)"
                R"({"type":"power","data":[200,210,220]},{"type":"latlng","data":[60.1,60.2,60.3],"data2":[24.1,24.2,24.3]}])"));
    backend().on("GET", kAthletePath + QStringLiteral("/sport-settings"),
        FakeResponse::json(200, R"([{"types":["Ride"],"ftp":250}])"));
    backend().on("GET", kAthletePath + QStringLiteral("/wellness"),
        FakeResponse::json(200, R"([{"id":"2024-03-02","hrv":61.0}])"));

    auto sync = service<SyncFunction>(kSyncFunctionTag);
    ASSERT_NE(sync, nullptr);
    const DateTimeRange range {DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 3, 23)};
    std::optional<SyncOutcome> first;
    std::optional<SyncOutcome> second;
    // One context per call: a context is answered only for its latest request.
    QObject firstContext;
    QObject secondContext;
    // Chooses the context by the address of the outcome it is given, so first goes with
    // firstContext and second with secondContext. Sharing one context would drop the answer to the
    // first run when the second starts.
    auto runOnWorker = [&](std::optional<SyncOutcome> &outcome) {
        runInBackground(
            &outcome == &first ? &firstContext : &secondContext,
            [sync, range] { return (*sync)(IntervalsIntegration(), range); },
            [&outcome](SyncOutcome o) { outcome = std::move(o); });
    };
    runOnWorker(first);
    // Once the listing has been requested, the first run is known to be past the guard and held at
    // the service. Starting the second call earlier could let it get in first.
    ASSERT_TRUE(waitUntil([&] { return listed.load() == 1; }));
    EXPECT_TRUE(sync->isSyncing(IntervalsIntegration()));
    runOnWorker(second); // refused by the guard at once
    ASSERT_TRUE(waitUntil([&] { return second.has_value(); }));
    // An empty outcome means that no error was reported, and a call turned away by the guard gives
    // the same as a successful one. The proof that the second call did no work is the listing
    // count of 1 further down.
    EXPECT_FALSE(*second);
    release = true;
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }, 30000));
    EXPECT_FALSE(*first);
    EXPECT_EQ(listed.load(), 1);

    auto sessions = service<TrainingSessionRepository>();
    ASSERT_NE(sessions, nullptr);
    // A session's id is "intervals_" followed by the service's own activity id. This fixed id is
    // what lets a later run find and replace the session.
    const auto stored = sessions->getById(QStringLiteral("intervals_a2"));
    ASSERT_TRUE(stored.isSuccess());
    ASSERT_TRUE(stored.value().has_value());
    const TrainingSession &s = *stored.value();
    EXPECT_EQ(s.type, QStringLiteral("cycling"));
    EXPECT_EQ(s.integration, QStringLiteral("intervals"));
    EXPECT_TRUE(s.startTime.isAtSameMomentAs(DateTime::utc(2024, 3, 2, 6)));
    // Activity a2 starts at 06:00 UTC and at 08:00 local time, so the offset is two hours, or 7200
    // seconds. It comes from the two times in the answer and not from the zone of the machine
    // running the test.
    EXPECT_EQ(s.startTimeUtcOffset, 7200);
    ASSERT_EQ(s.getLaps().size(), 1u);
    EXPECT_EQ(s.getLaps().front()->hrSamples.size(), 3u);
    EXPECT_EQ(s.getLaps().front()->powerSamples.size(), 3u);
    EXPECT_EQ(s.getLaps().front()->positionSamples.size(), 3u);
    ASSERT_TRUE(s.device);
    // "Garmin Edge" arrives as one text, and the manufacturer is recognised from it.
    EXPECT_EQ(s.device->manufacturer(), QStringLiteral("Garmin"));
    ASSERT_TRUE(s.sessionDevices);
    bool hasPowerMeter = false;
    // The power meter is a device of its own beside the recording one. The loop looks for its role
    // and product together and doesn't depend on the order of the list.
    for (const SessionDevice &d : *s.sessionDevices)
        hasPowerMeter |= d.role == SessionDeviceRole::powerMeter && d.device.product() == u"Stages";
    EXPECT_TRUE(hasPowerMeter);
    // Then the zones and the wellness days, and the toast of the outcome.
    EXPECT_EQ(service<AthleteSettingsNotifier>()->settings().ftp, 250);
    const auto vitals = service<VelmoraDatabase>()->select(
        QStringLiteral("SELECT id FROM intervals_sensing_entities"));
    ASSERT_TRUE(vitals.isSuccess());
    EXPECT_EQ(vitals.value().size(), 1);
    ASSERT_TRUE(waitUntil([&] {
        return toast()
            == QLatin1String(
                "Sync Complete / Successfully imported 3 activities from Intervals.icu");
    }));

    // A second run over the same range replaces the sessions under the same ids.
    backend().on("GET", activities, FakeResponse::json(200, listFor("again")));
    // The outcome still holds the first run's answer. Without the reset the next wait would pass
    // at once.
    first.reset();
    runOnWorker(first);
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }, 30000));
    EXPECT_FALSE(*first);
    const auto replaced = sessions->getById(QStringLiteral("intervals_a2"));
    ASSERT_TRUE(replaced.isSuccess() && replaced.value().has_value());
    // The activity's name ends up in the session's notes, so "again" shows that the stored session
    // was really rewritten and not merely kept.
    EXPECT_EQ(replaced.value()->notes, QStringLiteral("again"));
    const auto count = service<VelmoraDatabase>()->select(
        QStringLiteral("SELECT id FROM training_sessions WHERE id LIKE 'intervals_%'"));
    ASSERT_TRUE(count.isSuccess());
    // Still three after two imports of three activities. A repeat that added new rows would give
    // six.
    EXPECT_EQ(count.value().size(), 3);
    // That run added nothing, and its notice says so.
    EXPECT_TRUE(waitForToast(QStringLiteral("Sync Complete"),
        QStringLiteral(
            "No new activities from Intervals.icu: all 3 were stored already, none was added.")))
        << shownToasts().join(u"\n").toStdString();

    // A server error names the service and says what was not done.
    backend().on("GET", activities, FakeResponse::json(500, R"({"error":"boom"})"));
    first.reset();
    runOnWorker(first);
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }, 30000));
    // The text is matched only up to "Server error", since what follows in the brackets isn't
    // fixed by this test.
    EXPECT_TRUE(waitForToastContaining(
        QStringLiteral("Sync Failed / Intervals.icu did not list the activities (Server error")))
        << shownToasts().join(u"\n").toStdString();
    EXPECT_TRUE(waitForToastContaining(QStringLiteral("Nothing was fetched or saved.")));
}

// An answer past the client's bound (a listing of many megabytes from a runaway server) is
// refused while it arrives: the sync ends with an error naming the bound, nothing is stored
// and the program goes on.
TEST_F(IntervalsComposition, an_answer_past_the_bound_is_refused_as_it_arrives)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_TRUE(keychain().write(IntervalsCredentialsStorage::apiKeyEntry(), kKey).isSuccess());
    ASSERT_TRUE(keychain()
                    .write(IntervalsCredentialsStorage::athleteIdEntry(), QStringLiteral("i123"))
                    .isSuccess());
    // A listing that goes on past the bound, sent in pieces without a length as a runaway
    // server sends it (and not compressed by the stand-in, so it is that large on the wire).
    const QByteArray one = R"({"id":"a1","type":"Ride","name":"padding padding padding"},)";
    // Whole records are added until the piece reaches 1 MiB, so it is slightly larger than that
    // and ends after a complete record and its comma. Pieces can then be strung together and still
    // form valid JSON.
    QByteArray piece;
    while (piece.size() < 1024 * 1024)
        piece += one;
    QList<QByteArray> pieces {"[" + piece};
    // sent starts at the size of the first piece, and pieces are added while it is still within
    // the bound, so the total always ends above it. For a bound of exactly ten pieces the loop
    // adds ten more, making eleven. The list entries share one buffer, so the repeats take up
    // hardly any memory here.
    for (qint64 sent = piece.size(); sent <= kIntervalsMaxAnswerBytes; sent += piece.size())
        pieces << piece;
    // Closes the array properly. The whole answer is valid JSON, so an error can't be blamed on a
    // broken text and has to come from the size.
    pieces << R"({"id":"a2"}])";
    FakeResponse listing;
    listing.contentType = "application/octet-stream";
    listing.chunks = pieces;
    backend().on("GET", kAthletePath + QStringLiteral("/activities"), listing);
    // The other steps get ordinary empty answers, which leaves the listing as the one thing that
    // can fail.
    backend().on(
        "GET", kAthletePath + QStringLiteral("/sport-settings"), FakeResponse::json(200, R"([])"));
    backend().on("GET", kAthletePath + QStringLiteral("/wellness"), FakeResponse::json(200, "[]"));

    auto sync = service<SyncFunction>(kSyncFunctionTag);
    ASSERT_NE(sync, nullptr);
    const DateTimeRange range {DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 3, 23)};
    std::optional<SyncOutcome> outcome;
    QObject context;
    runInBackground(
        &context, [sync, range] { return (*sync)(IntervalsIntegration(), range); },
        [&outcome](SyncOutcome o) { outcome = std::move(o); });
    // A longer limit than in the other tests, because the answer runs to many megabytes.
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }, 60000));
    EXPECT_TRUE(waitForToastContaining(QStringLiteral("larger than")))
        << shownToasts().join(QStringLiteral(" | ")).toStdString();
    const auto count = service<VelmoraDatabase>()->select(
        QStringLiteral("SELECT id FROM training_sessions WHERE id LIKE 'intervals_%'"));
    ASSERT_TRUE(count.isSuccess());
    // Nothing may be stored from the part that did arrive, although it held complete records.
    EXPECT_EQ(count.value().size(), 0);
    // The guard must be released after a failure as well, or each later sync would be turned away
    // as already running.
    EXPECT_FALSE(sync->isSyncing(IntervalsIntegration()));
}

// Covers both directions in a single run: workout 42 and event 7 come in, while the local template
// and its planned session go out and are given 43 and 8 by the service. Four different numbers
// make any mix-up of links visible.
TEST_F(IntervalsComposition, with_the_planning_switch_on_a_sync_exchanges_workouts_and_events)
{
    ASSERT_NE(startApp(), nullptr);
    connectWithPlanSync();
    auto templates = service<AbstractTrainingSessionTemplateRepository>();
    auto plans = service<AbstractPlannedTrainingSessionRepository>();
    ASSERT_TRUE(templates && plans);
    TrainingSessionTemplate local;
    local.id = QStringLiteral("local-tempo");
    local.title = QStringLiteral("Tempo");
    local.workoutType = WorkoutType::run;
    local.createdDate = DateTime::local(2024, 2, 1);
    // Hours, so 0.75 is 45 minutes. With the session starting at 18:00, the event sent out has to
    // end at 18:45.
    local.totalTimePlanned = 0.75;
    ASSERT_TRUE(templates->saveTemplate(local));
    PlannedTrainingSession planned;
    planned.id = QStringLiteral("local-plan");
    planned.templateId = local.id;
    planned.scheduledDate = DateTime::local(2024, 3, 2, 18);
    planned.createdDate = DateTime::local(2024, 2, 1);
    ASSERT_TRUE(plans->savePlannedSession(planned));

    backend().on("GET", kAthletePath + QStringLiteral("/activities"),
        FakeResponse::json(200,
            R"([{"id":"a1","type":"Run","start_date":"2024-03-01T06:00:00Z","elapsed_time":60}])"));
    backend().on("GET", QStringLiteral("/intervals/api/v1/activity/a1/streams"),
        FakeResponse::json(200, "[]"));
    backend().on(
        "GET", kAthletePath + QStringLiteral("/sport-settings"), FakeResponse::json(200, "[]"));
    backend().on("GET", kAthletePath + QStringLiteral("/wellness"), FakeResponse::json(200, "[]"));
    // The target is 100 percent of the FTP, a relative value, while the stored template is
    // expected to hold watts.
    backend().on("GET", kAthletePath + QStringLiteral("/workouts"),
        FakeResponse::json(200,
            R"([{"id":42,"name":"Threshold","type":"Ride","updated":"2024-02-20T10:00:00Z",)"
            R"("workout_doc":{"steps":[{"type":"interval","duration":1200,"power":{"units":"%ftp","value":100}}]}}])"));
    backend().on("GET", kAthletePath + QStringLiteral("/events"),
        FakeResponse::json(
            200, R"([{"id":7,"plan_workout_id":42,"start_date_local":"2024-03-03T07:00:00"}])"));
    // The id in this answer is the one the local template must be linked to. The event sent
    // afterwards has to name it as its workout.
    backend().on("POST", kAthletePath + QStringLiteral("/workouts"),
        FakeResponse::json(200, R"({"id":43})"));
    backend().on(
        "POST", kAthletePath + QStringLiteral("/events"), FakeResponse::json(200, R"({"id":8})"));

    auto sync = service<SyncFunction>(kSyncFunctionTag);
    ASSERT_NE(sync, nullptr);
    const DateTimeRange range {DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 3, 23)};
    std::optional<SyncOutcome> outcome;
    QObject context;
    runInBackground(
        &context, [sync, range] { return (*sync)(IntervalsIntegration(), range); },
        [&outcome](SyncOutcome o) { outcome = std::move(o); });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }, 30000));
    EXPECT_FALSE(*outcome);

    // The library's workout came in as a template, its event as a planned session.
    const auto pulled = templates->getTemplateByIntegrationId("42", "intervals");
    ASSERT_TRUE(pulled);
    EXPECT_EQ(pulled->title, QStringLiteral("Threshold"));
    ASSERT_EQ(pulled->structure.size(), 1u);
    ASSERT_TRUE(pulled->structure[0].intensityTarget);
    EXPECT_EQ(pulled->structure[0].intensityTarget->unit, IntensityUnit::power);
    // 100 percent of the FTP equals the FTP itself. It is compared with the profile's current
    // value because the sport settings answer is empty here and sets none.
    EXPECT_DOUBLE_EQ(pulled->structure[0].intensityTarget->value,
        double(service<AthleteSettingsNotifier>()->settings().ftp));
    const auto event = plans->getSessionByIntegrationId("7", "intervals");
    ASSERT_TRUE(event);
    // The event named the service's workout 42, and the session must point to the local id of the
    // template made from it. This works only if workouts are taken in before events.
    EXPECT_EQ(event->templateId, pulled->id);
    // The local template and its session went out once and are linked.
    EXPECT_EQ(backend().requestsTo(kAthletePath + QStringLiteral("/workouts")).size(), 2);
    // Two requests, the listing and one creation. The creation is the last, so back() is the event
    // that was sent. A third request would mean that the pulled event had been sent back.
    const auto posted = backend().requestsTo(kAthletePath + QStringLiteral("/events"));
    ASSERT_EQ(posted.size(), 2);
    const Value body = parseJson(QByteArrayView(posted.back().body)).valueOr(Value());
    EXPECT_EQ(body["external_id"].toString(), QStringLiteral("local-plan"));
    // 43 is the number the service gave the local template in the same run, so the template must
    // be sent before the session that uses it.
    EXPECT_EQ(body["plan_workout_id"].toInt(), 43);
    EXPECT_EQ(body["end_date_local"].toString(), QStringLiteral("2024-03-02T18:45:00"));
    ASSERT_TRUE(templates->getTemplateByIntegrationId("43", "intervals"));
    ASSERT_TRUE(plans->getSessionByIntegrationId("8", "intervals"));
    ASSERT_TRUE(waitUntil([&] {
        return toast()
            == QLatin1String("Sync Complete / Successfully imported 1 activity from Intervals.icu");
    }));
}

// Sessions planned ahead of today go out on a sync over the manual sync's range (a year up to
// now), also when the service has no new activities, each as long as its workout's own steps
// (40 minutes) when the template has no planned time; a second sync sends none again.
TEST_F(IntervalsComposition, a_sync_sends_the_sessions_planned_ahead_as_long_as_their_workout)
{
    ASSERT_NE(startApp(), nullptr);
    connectWithPlanSync();
    auto templates = service<AbstractTrainingSessionTemplateRepository>();
    auto plans = service<AbstractPlannedTrainingSessionRepository>();
    ASSERT_TRUE(templates && plans);
    // totalTimePlanned is left unset on purpose, so the length of the event has to be worked out
    // from the steps.
    TrainingSessionTemplate easy;
    easy.id = QStringLiteral("easy-40");
    easy.title = QStringLiteral("Easy 40");
    easy.workoutType = WorkoutType::run;
    easy.createdDate = DateTime::local(2026, 1, 1);
    // 10 min warm-up, 2 x (8 min + 2 min), 10 min cool-down: 40 minutes, no planned time.
    WorkoutStep warm;
    warm.intensityClass = IntensityClass::warmUp;
    warm.length = {LengthUnit::second, 600};
    WorkoutStep work;
    work.length = {LengthUnit::second, 480};
    WorkoutStep rest;
    rest.intensityClass = IntensityClass::rest;
    rest.length = {LengthUnit::second, 120};
    // The repeat counts its inner steps twice: 2 x (480 + 120) is 1200 seconds. With 600 before
    // and 600 after, that makes 2400 seconds or 40 minutes. Adding up the steps without the repeat
    // would give 30.
    WorkoutStep repeat;
    repeat.type = StepType::repetition;
    repeat.steps = std::vector<WorkoutStep> {work, rest};
    repeat.repeatCondition = RepeatCondition::stepCount(2);
    WorkoutStep cool = warm;
    cool.intensityClass = IntensityClass::coolDown;
    easy.structure = {warm, repeat, cool};
    ASSERT_TRUE(templates->saveTemplate(easy));
    // Dates are taken from the current day because the sync range ends now. Fixed dates would
    // sooner or later lie in the past and no longer test sessions planned ahead.
    const QDate today = QDate::currentDate();
    QStringList ahead;
    for (int days : {5, 7, 12}) {
        PlannedTrainingSession planned;
        planned.id = QStringLiteral("ahead-%1").arg(days);
        planned.templateId = easy.id;
        planned.scheduledDate
            = DateTime::fromLocalDate(today.addDays(days)).add(Duration::hours(9));
        planned.createdDate = DateTime::local(2026, 1, 1);
        ASSERT_TRUE(plans->savePlannedSession(planned));
        ahead << planned.id;
    }

    backend().on(
        "GET", kAthletePath + QStringLiteral("/activities"), FakeResponse::json(200, "[]"));
    backend().on("GET", kAthletePath + QStringLiteral("/workouts"), FakeResponse::json(200, "[]"));
    backend().on("GET", kAthletePath + QStringLiteral("/events"), FakeResponse::json(200, "[]"));
    backend().on("POST", kAthletePath + QStringLiteral("/workouts"),
        FakeResponse::json(200, R"({"id":51})"));
    // Each created event gets its own number, starting at 60, so the three sessions can be linked
    // separately. It is atomic because the handler runs on the fake service's thread.
    std::atomic<int> nextEvent {60};
    backend().onRequest(
        "POST", kAthletePath + QStringLiteral("/events"), [&nextEvent](const RecordedRequest &) {
            return FakeResponse::json(
                200, QStringLiteral(R"({"id":%1})").arg(nextEvent++).toUtf8());
        });

    auto sync = service<SyncFunction>(kSyncFunctionTag);
    ASSERT_NE(sync, nullptr);
    const DateTime now = DateTime::nowLocal();
    // The range ends at the present moment, so the sessions 5, 7 and 12 days ahead all lie outside
    // it and must go out nevertheless.
    const DateTimeRange manual {now.subtract(Duration::days(365)), now};
    // Each run has its own outcome and context, so the second can't be taken for finished on the
    // strength of the first one's answer.
    auto run = [&] {
        std::optional<SyncOutcome> outcome;
        QObject context;
        runInBackground(
            &context, [sync, manual] { return (*sync)(IntervalsIntegration(), manual); },
            [&outcome](SyncOutcome o) { outcome = std::move(o); });
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }, 30000));
    };
    run();

    // Listing and creating events share one path, so requests are separated by method. The result
    // covers the whole test and not just the latest run.
    auto eventsSent = [&](const char *method) {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r :
            backend().requestsTo(kAthletePath + QStringLiteral("/events")))
            if (r.method == QLatin1String(method))
                out << r;
        return out;
    };
    const auto posted = eventsSent("POST");
    ASSERT_EQ(posted.size(), 3) << "the sessions planned ahead did not reach intervals.icu";
    QStringList sent;
    for (const auto &request : posted) {
        const Value body = parseJson(QByteArrayView(request.body)).valueOr(Value());
        sent << body["external_id"].toString();
        const auto start = QDateTime::fromString(body["start_date_local"].toString(), Qt::ISODate);
        const auto end = QDateTime::fromString(body["end_date_local"].toString(), Qt::ISODate);
        ASSERT_TRUE(start.isValid() && end.isValid()) << request.body.toStdString();
        EXPECT_EQ(start.secsTo(end), 40 * 60) << request.body.toStdString();
        EXPECT_EQ(body["plan_workout_id"].toInt(), 51);
    }
    // The order of sending isn't part of the rule, so both lists are sorted. As text "ahead-12"
    // comes before "ahead-5", which does no harm because both are sorted alike.
    sent.sort();
    ahead.sort();
    EXPECT_EQ(sent, ahead);
    // A session that has been sent must carry its link to the service, since that link is what
    // keeps the next sync from sending it again.
    for (const PlannedTrainingSession &s : plans->getPlannedSessions())
        EXPECT_TRUE(s.integration) << s.id.toStdString();
    // Asked for events through the last planned day, not only up to today.
    const auto listed = eventsSent("GET");
    ASSERT_FALSE(listed.empty());
    EXPECT_TRUE(listed.back().query.contains(today.addDays(12).toString(Qt::ISODate)))
        << listed.back().query.toStdString();

    // Linked now: a second sync sends nothing again.
    run();
    // The count covers both runs, so it stays at three and doesn't become six. The service still
    // answers with an empty list of events, so it must be the stored links that hold the second
    // run back.
    EXPECT_EQ(eventsSent("POST").size(), 3);
}

// A desktop whose keychain service stopped while the program runs: a good key still connects,
// kept until the program closes, and the notice says so; disconnected, and with a keychain
// started, the same key connects and is stored there.
TEST_F(IntervalsComposition, a_good_key_without_a_keychain_service_connects_for_this_run)
{
    ASSERT_NE(startApp(), nullptr);
    IntervalsConnectionSection *section = showSection();
    ASSERT_NE(section, nullptr);
    // The first status check ends while the keychain still works. Only then is the service taken
    // away, which makes this the case of a keychain lost during the run.
    ASSERT_TRUE(waitUntil([&] { return !controller()->isLoading(); }));
    // As a desktop with neither the Secret Service nor KWallet running.
    keychain().setNoService(true);
    click(visibleWidget(QStringLiteral("intervals_connect_account")));
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
    enter(QStringLiteral("i123"), kKey);
    ASSERT_TRUE(waitUntil([&] { return checks() == 1 && !controller()->isValidating(); }));
    ASSERT_TRUE(waitUntil([&] { return dialog() == nullptr; }));
    settle();
    EXPECT_EQ(toast(),
        QStringLiteral("Intervals.icu connected successfully! / No keychain service is running: "
                       "the key is kept only until Velmora closes."));
    EXPECT_TRUE(controller()->isConnected());
    for (bool dark : {false, true}) {
        service<ThemeController>()->setDarkMode(dark);
        settle();
        // The whole window is saved, so the picture shows the connected section together with
        // whatever notice is still up.
        saveGrab(window(),
            dark ? QStringLiteral("intervals_no_keychain_dark")
                 : QStringLiteral("intervals_no_keychain_light"));
    }
    service<ThemeController>()->setDarkMode(false);
    click(visibleWidget(QStringLiteral("intervals_disconnect")));
    ASSERT_TRUE(waitUntil([&] { return visibleButton(QStringLiteral("Disconnect")) != nullptr; }));
    click(visibleButton(QStringLiteral("Disconnect")));
    ASSERT_TRUE(waitUntil([&] { return !controller()->isConnected(); }));

    // With a keychain started, the same key connects and goes into it.
    keychain().setNoService(false);
    // The connect button returns only when the section has rebuilt itself after the disconnect,
    // which can be later than the controller's change of state.
    ASSERT_TRUE(waitUntil(
        [&] { return visibleWidget(QStringLiteral("intervals_connect_account")) != nullptr; }));
    click(visibleWidget(QStringLiteral("intervals_connect_account")));
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
    enter(QStringLiteral("i123"), kKey);
    ASSERT_TRUE(waitUntil([&] { return controller()->isConnected(); }));
    // The earlier connection without a service must not tie the program to its in-memory copy:
    // once the keychain answers again, a new connection is written to it.
    EXPECT_EQ(stored(IntervalsCredentialsStorage::apiKeyEntry()), kKey);
}

} // namespace
} // namespace velmora::test
