/*
 * Tests the advanced settings page and its controller, which edit the port, sign-in and tile
 * server of the program and restart the HTTP API after a save. The controller tests script the
 * running state through a stream and feed settings into the holder. The page tests open a window,
 * type into the fields, call save() and wait for saveFinished, because the work goes on after
 * save() returns. One test starts a real server and talks to it over loopback; the others that
 * save replace the restart with a small function.
 */
#include "settings_pages/settings_pages_fixture.h"

#include "kit/ui_kit/form/settings_forms.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "query/engine/http_api/http_api_running_stream.h"
#include "query/engine/http_api/http_api_startup.h"
#include "views/settings_pages/advanced_settings_controller.h"
#include "views/settings_pages/advanced_settings_page.h"

#include <QFile>
#include <QTcpServer>

#include <atomic>
#include <chrono>
#include <thread>

#include <httplib.h>

namespace velmora {
namespace {

using test::waitUntil;

// Port 0 lets the system pick a free port. The probe closes on return, so the number is only known
// to be free at that moment and should be used soon. A result of 0 means that listening failed.
int freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

class AdvancedSettingsTest : public test::SettingsPagesBase
{
protected:
    // The API server is reached through free functions and belongs to no fixture, so it would run
    // on into the next test. Stopping it here also covers a test that an assertion ended early,
    // and it happens before the base class takes its own parts down.
    void TearDown() override
    {
        stopHttpApiServer();
        test::SettingsPagesBase::TearDown();
    }
    // The running argument only answers how things stand at the start. Later changes reach the
    // controller through stream.publish().
    std::shared_ptr<AdvancedSettingsController> controller(bool running = false)
    {
        return std::make_shared<AdvancedSettingsController>(
            settings, &stream, [running] { return running; });
    }
    HttpApiRunningStream stream;
};

TEST_F(AdvancedSettingsTest, only_ports_from_1024_to_65535_are_taken)
{
    makeHolder();
    auto c = controller();
    EXPECT_EQ(c->port(), 19001);
    struct Case
    {
        QString text;
        int port;
    };
    // The steps share one controller, so their order matters. A refused text leaves the last
    // accepted port: 1024 is taken, 1023 leaves it at 1024, 65535 is taken, and 65536, abc and an
    // empty text leave it at 65535.
    for (const Case &step : {Case {QStringLiteral("1024"), 1024},
             Case {QStringLiteral("1023"), 1024}, Case {QStringLiteral("65535"), 65535},
             Case {QStringLiteral("65536"), 65535}, Case {QStringLiteral("abc"), 65535},
             Case {QString(), 65535}, Case {QStringLiteral("20000"), 20000}}) {
        SCOPED_TRACE(step.text.toStdString());
        c->setPortText(step.text);
        EXPECT_EQ(c->port(), step.port);
        // The field keeps what was typed even when the port is refused, so the user can correct
        // it.
        EXPECT_EQ(c->portText(), step.text);
    }
}

// A stored user name turns the switch on even without its password: that name is what keeps the
// interface off until a password is given, and the switch must not read off meanwhile.
TEST_F(AdvancedSettingsTest, the_start_hook_turns_sign_in_on_for_a_stored_user_name)
{
    struct Case
    {
        const char *name;
        std::optional<QString> username, password;
        QString userField, passwordField;
        bool useAuthentication;
    };
    // With nothing stored, the user field is prefilled with velmora but sign-in stays off, so the
    // switch cannot be derived from the field being filled.
    const Case cases[] = {
        {"user without password", QStringLiteral("athlete"), std::nullopt,
            QStringLiteral("athlete"), QString(), true},
        {"neither", std::nullopt, std::nullopt, QStringLiteral("velmora"), QString(), false},
        {"both", QStringLiteral("athlete"), QStringLiteral("s3cret"), QStringLiteral("athlete"),
            QStringLiteral("s3cret"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsModel record;
        record.httpServer.username = c.username;
        record.httpServer.password = c.password;
        record.httpServer.port = 20123;
        record.customLLMUrl = QStringLiteral("http://127.0.0.1:9/llm");
        makeHolder(record);
        auto advanced = controller();
        EXPECT_EQ(advanced->username(), c.userField);
        EXPECT_EQ(advanced->password(), c.passwordField);
        EXPECT_EQ(advanced->useAuthentication(), c.useAuthentication);
        EXPECT_EQ(advanced->portText(), QStringLiteral("20123"));
        EXPECT_EQ(advanced->llmUrl(), QStringLiteral("http://127.0.0.1:9/llm"));
    }
}

TEST_F(AdvancedSettingsTest,
    a_running_server_keeps_the_switch_on_until_the_stored_settings_speak_after_it_stops)
{
    makeHolder();
    auto c = controller(true);
    EXPECT_TRUE(c->isRunning());
    EXPECT_TRUE(c->isEnabled()) << "running though disabled in the settings";
    c->onReady();
    // An update that changes nothing comes first, then one with port 20500. The port is taken
    // over, while the running server still holds the switch on although the settings say disabled.
    settings->updateSettings(settings->settings().copyWith({}));
    SettingsModel changed = settings->settings();
    changed.httpServer.port = 20500;
    settings->updateSettings(changed);
    EXPECT_TRUE(c->isEnabled());
    EXPECT_EQ(c->port(), 20500);

    stream.publish(false);
    ASSERT_TRUE(waitUntil([&] { return !c->isRunning(); }));
    EXPECT_TRUE(c->isEnabled()) << "a stop alone changes nothing";
    // The controller reads the stored switch again only when the settings change, so a new port is
    // needed to make the disabled value show.
    changed.httpServer.port = 20501;
    settings->updateSettings(changed);
    EXPECT_FALSE(c->isEnabled());

    // A server that starts turns the switch on again without any change of the settings.
    stream.publish(true);
    ASSERT_TRUE(waitUntil([&] { return c->isRunning(); }));
    EXPECT_TRUE(c->isEnabled());
}

TEST_F(AdvancedSettingsTest,
    saving_enables_the_api_on_the_port_and_keeps_the_password_out_of_logs_and_preferences)
{
    const QString logDir = path(QStringLiteral("logs-root"));
    QDir().mkpath(logDir);
    // Opens a real log file in the temporary folder before anything is saved, so the search for
    // the password covers written output and not just the recording logger.
    LogManager::initialize(false, logDir);
    makeHolder();
    openWindow(1200, false);
    AdvancedSettingsPageServices services;
    // This is the real restart with empty services, so the save below brings up a server that
    // answers on the chosen port.
    services.restartServer = [](const HttpServerSettings &s) {
        return restartHttpApiServerFromSettings(s, HttpApiServices {});
    };
    auto advanced = std::make_shared<AdvancedSettingsController>(settings);
    auto *form = new AdvancedSettingsPage(advanced, services, window.get());
    form->resize(1200, 900);
    form->show();
    flush();

    const int port = freeLoopbackPort();
    // Also catches the 0 that freeLoopbackPort() returns on failure.
    ASSERT_GE(port, 1024);
    // Unusual enough that finding it in a log or record cannot be chance.
    const QString password = QStringLiteral("Pa55-unique-7f3c");
    click(form->enabledSwitch());
    // A click toggles the switch, so it is clicked only when sign-in is still off.
    if (!form->authenticationSwitch()->isChecked())
        click(form->authenticationSwitch());
    form->portField()->setText(QString::number(port));
    form->usernameField()->setText(QStringLiteral("athlete"));
    form->passwordField()->setText(password);
    bool finished = false, ok = false;
    // Connected before save(), so the signal cannot be missed however soon it comes.
    QObject::connect(form, &AdvancedSettingsPage::saveFinished, form, [&](bool result) {
        finished = true;
        ok = result;
    });
    form->save();
    ASSERT_TRUE(waitUntil([&] { return finished; }, 10000));
    ASSERT_TRUE(ok) << form->errorText().toStdString();
    ASSERT_TRUE(waitUntil([&] { return advanced->isRunning(); }));
    EXPECT_TRUE(form->statusText().contains(QString::number(port)));

    httplib::Client client("127.0.0.1", port);
    client.set_basic_auth("athlete", password.toStdString());
    const auto health = client.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, "{\"status\":\"ok\"}");

    // The password lives in secure storage only.
    EXPECT_EQ(secrets->read(FileSettingsRepository::passwordKey()).value(), password);
    const QString stored = storedRecordText().value_or(QString());
    // Finding the port shows that this is the record just saved. Without that, a missing or old
    // record would pass the password check below.
    EXPECT_TRUE(stored.contains(QString::number(port)));
    EXPECT_FALSE(stored.contains(password));
    EXPECT_FALSE(logger.contains(password));
    QFile log(LogManager::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logText = QString::fromUtf8(log.readAll());
    // An empty log would pass the next check without proving anything.
    EXPECT_FALSE(logText.isEmpty());
    EXPECT_FALSE(logText.contains(password));
    LogManager::reset();

    // Turning it off stops it.
    click(form->enabledSwitch());
    // Still true from the first save; without the reset the wait below would end at once.
    finished = false;
    form->save();
    ASSERT_TRUE(waitUntil([&] { return finished; }, 10000));
    EXPECT_TRUE(ok);
    EXPECT_FALSE(isHttpApiServerRunning());
}

// The tile server's write ends after the settings' save and the restart of the API: the maps
// still get the new server, without a restart of the program.
TEST_F(AdvancedSettingsTest, a_tile_server_stored_after_the_rest_of_the_save_is_still_applied)
{
    makeHolder();
    openWindow(1200, false);
    auto advanced = std::make_shared<AdvancedSettingsController>(settings);
    std::atomic<bool> restarted {false}, stored {false}, release {false};
    int applied = 0;
    AdvancedSettingsPageServices services;
    services.restartServer = [&restarted](const HttpServerSettings &) {
        restarted = true;
        return VoidResult {};
    };
    services.mapTileServer = [] { return QString(); };
    services.saveMapTileServer = [&](const QString &) {
        // Holds the write open until the test lets go. On the interface thread this loop would
        // block the test itself, so the write has to run elsewhere, and release must turn true for
        // it ever to end.
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stored = true;
        return VoidResult {};
    };
    services.applyMapTileServer = [&applied] { ++applied; };
    auto *form = new AdvancedSettingsPage(advanced, services, window.get());
    form->show();
    // The text is entered only once the field is enabled.
    ASSERT_TRUE(waitUntil([&] { return form->tileServerField()->isEnabled(); }));
    form->tileServerField()->setText(QStringLiteral("https://tiles.example"));
    bool finished = false;
    QObject::connect(form, &AdvancedSettingsPage::saveFinished, form, [&](bool ok) {
        finished = true;
        EXPECT_TRUE(ok);
    });
    form->save();
    // The save reports its end and the API is restarted while the tile server's write is still
    // held, which the check of stored confirms.
    ASSERT_TRUE(waitUntil([&] { return finished && restarted; }));
    EXPECT_FALSE(stored);
    release = true;
    // The late write must still reach the maps, and exactly once.
    EXPECT_TRUE(waitUntil([&] { return applied == 1; }));
}

TEST_F(AdvancedSettingsTest, an_unreadable_port_or_half_credentials_store_nothing)
{
    makeHolder();
    openWindow(1200, false);
    auto advanced = std::make_shared<AdvancedSettingsController>(settings);
    int restarts = 0;
    AdvancedSettingsPageServices services;
    services.restartServer = [&restarts](const HttpServerSettings &) {
        ++restarts;
        return VoidResult {};
    };
    auto *form = new AdvancedSettingsPage(advanced, services, window.get());
    form->show();
    flush();
    // Whatever is stored now, possibly nothing, must be the same after each refused save.
    const QString before = storedRecordText().value_or(QString());
    struct Case
    {
        QString port, user, password;
        bool authenticate;
        QString error;
    };
    const QString portError = QStringLiteral("The port must be a whole number from 1024 to 65535");
    // The first three rows leave sign-in off, so only the port can be refused: 80 is too low,
    // 70000 too high, and 19x is not read as 19. The last row has a valid port and fails because
    // the password is empty.
    for (const Case &c : {Case {QStringLiteral("80"), {}, {}, false, portError},
             Case {QStringLiteral("70000"), {}, {}, false, portError},
             Case {QStringLiteral("19x"), {}, {}, false, portError},
             Case {QStringLiteral("20000"), QStringLiteral("athlete"), QString(), true,
                 QStringLiteral("Enter a user name and a password, or turn off the sign-in")}}) {
        SCOPED_TRACE(c.port.toStdString());
        form->portField()->setText(c.port);
        advanced->setUseAuthentication(c.authenticate);
        form->usernameField()->setText(c.user);
        form->passwordField()->setText(c.password);
        form->save();
        flush();
        EXPECT_EQ(form->errorText(), c.error);
        EXPECT_EQ(storedRecordText().value_or(QString()), before);
    }
    // Counted over the four rows together: a refused save must not restart the server either.
    EXPECT_EQ(restarts, 0);
}

} // namespace
} // namespace velmora
