/*
 * Drives the onboarding wizard through real widgets, from the welcome step to the files that
 * completion leaves on disk, and then checks the start-up gate that decides whether the wizard
 * appears at all. The wizard tests share a fixture that opens the screen in a test window over
 * temporary stores and runs at two widths in both themes. They press named buttons, follow the
 * controller's current step and read the stored result back. The gate tests build the whole
 * application with replaced start-up steps instead, and register the profile before the gate reads
 * it.
 */
#include "authentication/auth_fixture.h"
#include "support/grab_folder.h"

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/integrations.h"
#include "features/dashboards/dashboard/data/repositories/native_dashboard_repository.h"
#include "features/dashboards/home/use_cases/dashboard_use_cases.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "shell/navigation/app_initialization.h"
#include "shell/navigation/base_navigation.h"
#include "shell/navigation/velmora_app.h"
#include "stores/settings/data/repositories/file_athlete_settings_repository.h"
#include "stores/settings/providers/athlete_settings_notifier.h"
#include "ui_kit_modals/kit_window_fixture.h"
#include "views/onboarding/onboarding_controller.h"
#include "views/onboarding/onboarding_gate.h"
#include "views/onboarding/onboarding_wizard_screen.h"
#include "views/onboarding/steps/onboarding_steps.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

/// Where an image is drawn at half its strongest or more, whatever the colour and opacity.
std::vector<bool> glyphMask(const QImage &image)
{
    // One fixed format makes the alpha of each pixel comparable, whatever format the image arrived
    // in.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // The threshold is relative to the image's own peak. A glyph drawn at 50 percent opacity may
    // peak at 128, and its pixels then count from 64 upwards, so a dimmed icon gives the same
    // shape as a fully opaque one.
    int strongest = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            strongest = std::max(strongest, qAlpha(argb.pixel(x, y)));
    std::vector<bool> mask;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            mask.push_back(strongest > 0 && qAlpha(argb.pixel(x, y)) * 2 >= strongest);
    return mask;
}

/// A profile store and a dashboard store in a fresh folder.
struct Stores
{
    // Must stay the first member: the stores below take its path while they are being built, and
    // because members are destroyed in reverse order the folder outlives them.
    QTemporaryDir dir;
    std::shared_ptr<FileAthleteSettingsRepository> profileFile
        = std::make_shared<FileAthleteSettingsRepository>(dir.path());
    std::shared_ptr<AthleteSettingsNotifier> profile = std::make_shared<AthleteSettingsNotifier>(
        AthleteSettings::defaultSettings(), profileFile);
    // Shares the folder with the profile store, so one temporary directory holds all that a test
    // writes.
    std::shared_ptr<NativeDashboardRepository> dashboards
        = std::make_shared<NativeDashboardRepository>(dir.path());
    std::shared_ptr<SaveDashboardUseCase> save = std::make_shared<SaveDashboardUseCase>(dashboards);

    // Runs once the members exist, so a test starts with a notifier that has already been
    // initialized.
    Stores() { profile->initialize(); }

    // Counts what is really on disk instead of asking the repository. A folder that does not exist
    // yet lists nothing and gives 0, which is what a run without a dashboard expects.
    int dashboardFiles() const
    {
        return int(QDir(dashboards->dashboardsFolder())
                       .entryList({QStringLiteral("*.json")}, QDir::Files)
                       .size());
    }
    std::optional<AthleteSettings> storedProfile() const
    {
        // A new repository reads the folder afresh, so the answer shows what was saved and not
        // what the notifier holds in memory. A failed load gives no value, which lets a waiting
        // test simply try again.
        const auto loaded = FileAthleteSettingsRepository(dir.path()).loadAthleteSettings();
        return loaded.isSuccess() ? std::optional(loaded.value()) : std::nullopt;
    }
};

class WizardTest : public KitWindowTest
{
protected:
    // Without a sign-in holder the wizard runs signed out, which most of the tests here want. The
    // stores are the fixture's own, so what the wizard saves can be read back through them.
    OnboardingServices services(AuthNotifier *auth = nullptr)
    {
        OnboardingServices s;
        s.athleteSettings = stores.profile;
        s.auth = auth;
        s.saveDashboard = stores.save;
        // Reports success without opening anything, so no test starts a browser.
        s.openUrl = [](const QUrl &) { return true; };
        return s;
    }

    OnboardingWizardScreen *openWizard(AuthNotifier *auth = nullptr)
    {
        // The screen is placed by hand because no layout sizes it; it has to fill the window for
        // clicks and snapshots to match the width under test.
        wizard = new OnboardingWizardScreen(services(auth), nullptr, window.get());
        wizard->setGeometry(window->rect());
        wizard->show();
        flush();
        return wizard;
    }

    // Asks the wizard each time, because the view depends on the current step. A widget found
    // before a step change should not be used after it.
    QWidget *step() const { return wizard->stepView(); }

    void press(const QString &name)
    {
        // Lets pending work finish first, so that the lookup sees the buttons of the step just
        // reached and the click meets its final layout.
        flush();
        QWidget *target = step()->findChild<QWidget *>(name);
        // A failed assertion here leaves only this helper, not the calling test. That is why
        // callers assert the step they expect right after a press.
        ASSERT_NE(target, nullptr)
            << name.toStdString() << " on step " << wizard->controller()->currentStep();
        click(target);
    }

    void snapshot(const QString &name)
    {
        // The file name carries the width and the theme, so the four runs of a test do not
        // overwrite each other's images. The results of creating the folder and saving are not
        // checked: an image that cannot be written fails no test.
        const QString dir = velmora::test::grabFolder(QStringLiteral("sign-in"));
        QDir().mkpath(dir);
        flush();
        window->grab().save(
            QStringLiteral("%1/wizard_%2_%3_%4.png")
                .arg(dir, name)
                .arg(GetParam().widthPx)
                .arg(GetParam().dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }

    Stores stores;
    OnboardingWizardScreen *wizard = nullptr;
};

} // namespace

TEST_P(WizardTest, RunsToCompletionWithTheRunningTemplate)
{
    openWizard();
    OnboardingController *c = wizard->controller();
    // The welcome step is step 0 and shows no progress. Counting starts with the next step.
    EXPECT_FALSE(wizard->progress()->isVisible());
    snapshot(QStringLiteral("0_welcome"));
    press(QStringLiteral("onboarding_get_started_button"));
    ASSERT_EQ(c->currentStep(), 1);
    EXPECT_TRUE(wizard->progress()->isVisible());
    EXPECT_EQ(wizard->progress()->countText(), QStringLiteral("1/6"));
    snapshot(QStringLiteral("1_value"));
    press(QStringLiteral("onboarding_next_button"));
    ASSERT_EQ(c->currentStep(), 2);
    snapshot(QStringLiteral("2_sign_in"));
    // On this step skipping moves one step on, to 3. The same button on the welcome step jumps to
    // 6.
    press(QStringLiteral("onboarding_skip_button"));
    ASSERT_EQ(c->currentStep(), 3);
    // The statuses arrive after the step is shown, and the cards are only examined once they are
    // in.
    ASSERT_TRUE(waitUntil([&] { return c->integrationStatusesLoaded(); }));
    flush();
    // Not signed in: the cloud integrations are disabled, intervals.icu is not.
    EXPECT_NE(step()->findChild<QWidget *>(QStringLiteral("onboarding_integrations_sign_in_info")),
        nullptr);
    auto *oura = step()->findChild<QWidget *>(QStringLiteral("integration_card_oura"));
    ASSERT_NE(oura, nullptr);
    EXPECT_EQ(oura->findChild<QLabel *>(QStringLiteral("integration_subtitle"))->text(),
        QStringLiteral("Sign in required to connect this integration"));
    // Each card shows the icon font's glyph, not its code point drawn in the text font.
    for (const IntegrationPtr &integration : getAvailableIntegrations()) {
        auto *card = step()->findChild<QWidget *>(
            QStringLiteral("integration_card_") + integration->name());
        ASSERT_NE(card, nullptr) << integration->name().toStdString();
        auto *icon = card->findChild<QLabel *>(QStringLiteral("integration_icon"));
        ASSERT_NE(icon, nullptr) << integration->name().toStdString();
        // Comparing masks instead of pixels lets the reference be white while the card uses its
        // own colour and opacity. A code point drawn with the wrong font would have another shape
        // and fail.
        EXPECT_EQ(glyphMask(icon->pixmap().toImage()),
            glyphMask(lucideIcon(integration->icon(), 20, Qt::white).pixmap(20, 20).toImage()))
            << integration->name().toStdString();
    }
    snapshot(QStringLiteral("3_integrations"));
    press(QStringLiteral("onboarding_next_button"));
    ASSERT_EQ(c->currentStep(), 4);
    auto *maxHr = step()->findChild<KitTextInput *>(QStringLiteral("onboarding_max_hr_field"));
    ASSERT_NE(maxHr, nullptr);
    EXPECT_EQ(maxHr->text(), QStringLiteral("180"));
    // Selecting first makes the typed digits replace the default. Without it they would be added
    // to the 180 already in the field.
    maxHr->lineEdit()->selectAll();
    QTest::keyClicks(maxHr->lineEdit(), QStringLiteral("190"));
    press(QStringLiteral("onboarding_unit_miles"));
    snapshot(QStringLiteral("4_zones"));
    press(QStringLiteral("onboarding_next_button"));
    ASSERT_EQ(c->currentStep(), 5);
    // Leaving the step hands the values to the controller, which keeps them as pending. The
    // profile file is checked only after completion.
    EXPECT_EQ(c->pendingMaxHeartRate(), 190);
    EXPECT_EQ(c->pendingSpeedUnit(), SpeedUnit::miles);
    QStringList counts;
    // The cards share one object name, so all the labels are collected and compared as a list,
    // order included.
    for (auto *label : step()->findChildren<QLabel *>(QStringLiteral("template_widget_count")))
        counts << label->text();
    EXPECT_EQ(counts, (QStringList {"8 widgets", "10 widgets", "4 widgets"}));
    press(QStringLiteral("template_card_premade_running"));
    snapshot(QStringLiteral("5_dashboard"));
    press(QStringLiteral("onboarding_next_button"));
    ASSERT_EQ(c->currentStep(), 6);
    EXPECT_EQ(c->selectedDashboardTemplate(), QStringLiteral("premade_running"));
    EXPECT_EQ(wizard->progress()->countText(), QStringLiteral("6/6"));
    snapshot(QStringLiteral("6_assistant"));
    // A second press while completion runs stores nothing more. Both presses go in before any
    // event is handled, so a fast completion cannot end between them.
    flush();
    auto *finish = step()->findChild<QWidget *>(QStringLiteral("onboarding_next_button"));
    ASSERT_NE(finish, nullptr);
    // These clicks go straight to the button, because the press helper flushes first and would let
    // the first completion proceed before the second click.
    QTest::mouseClick(finish, Qt::LeftButton, {}, finish->rect().center());
    QTest::mouseClick(finish, Qt::LeftButton, {}, finish->rect().center());
    // The dashboard is stored before the profile: wait for both.
    ASSERT_TRUE(waitUntil([&] {
        const auto profile = stores.storedProfile();
        // All the conditions are needed together: the controller must be idle, a dashboard file
        // must exist, and the profile read from disk must carry the completed flag. A dashboard
        // alone would be too early.
        return !c->isCompleting() && stores.dashboardFiles() > 0 && profile
            && profile->onboardingCompleted;
    }));
    flush();
    // Had the second press started another completion, a second dashboard file could appear here.
    EXPECT_EQ(stores.dashboardFiles(), 1);
    const auto stored = stores.storedProfile();
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->onboardingCompleted);
    EXPECT_EQ(stored->maxHeartRate, 190);
    EXPECT_EQ(stored->speedUnit, SpeedUnit::miles);
    ASSERT_EQ(stored->heartRateZones.size(), 5u);
    // Zone 2 starts at 66 percent of the 190 typed in: 125.4, rounded to 125. With the default of
    // 180 it would start at 119, so this shows that the zones follow the new maximum.
    EXPECT_EQ(stored->heartRateZones[1]->lowerBound, 125);
    EXPECT_EQ(stored->heartRateZones[4]->upperBound, 190);
}

TEST_P(WizardTest, SkippingLeadsToTheAssistantAndFinishesWithoutADashboard)
{
    openWizard();
    OnboardingController *c = wizard->controller();
    // Attached after the wizard has opened, so signals from opening it are not counted.
    QSignalSpy changed(c, &OnboardingController::changed);
    // There is nothing before the welcome step, and a move that cannot happen must not announce a
    // change either.
    c->previousStep();
    EXPECT_EQ(changed.count(), 0);
    press(QStringLiteral("onboarding_skip_button"));
    ASSERT_EQ(c->currentStep(), 6);
    // Drops the signals of the skip itself, so the next count belongs to the refused step alone.
    // Step 6 is the last, and only completion leads on from it.
    changed.clear();
    c->nextStep();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(step()->findChild<QWidget *>(QStringLiteral("onboarding_skip_button")), nullptr);
    press(QStringLiteral("onboarding_next_button"));
    ASSERT_TRUE(waitUntil(
        [&] { return stores.profile->settings().onboardingCompleted && !c->isCompleting(); }));
    EXPECT_EQ(stores.dashboardFiles(), 0);
    const auto stored = stores.storedProfile();
    ASSERT_TRUE(stored);
    // Skipping never reached the zones step, so the default maximum is stored, and zone 2 starts
    // at 118.8, rounded to 119. Completion applies the zone rule to untouched values too.
    EXPECT_EQ(stored->maxHeartRate, 180);
    EXPECT_EQ(stored->heartRateZones[1]->lowerBound, 119);
}

TEST_P(WizardTest, TheAssistantStepRedrawsItsCardsWhenTheThemeTurns)
{
    openWizard();
    press(QStringLiteral("onboarding_skip_button"));
    ASSERT_EQ(wizard->controller()->currentStep(), 6);
    // Looks the card up again on each call, since the redraw may replace it. A missing card gives
    // -1, outside the range of lightness, so the caller's assertion can tell it from a black one.
    const auto cardLightness = [&] {
        flush();
        auto *card = step()->findChild<QWidget *>(QStringLiteral("onboarding_example_question"));
        if (!card)
            return -1;
        const QImage image = card->grab().toImage();
        // Samples the middle column two logical pixels below the top edge. The row is scaled
        // because the image is in device pixels: at a ratio of 2 it is row 4. The column needs no
        // scaling, as it comes from the image's own width.
        return QColor(image.pixel(image.width() / 2, 2 * int(image.devicePixelRatio())))
            .lightness();
    };
    const int before = cardLightness();
    ASSERT_GE(before, 0);
    // Lightness runs from 0 to 255, and 128 splits dark from light. Checking the starting side
    // first proves that the later reading is a real change.
    EXPECT_EQ(before < 128, GetParam().dark);
    applyApplicationTheme(!GetParam().dark);
    flush();
    const int after = cardLightness();
    ASSERT_GE(after, 0);
    EXPECT_EQ(after < 128, !GetParam().dark) << "card lightness " << before << " then " << after;
    snapshot(QStringLiteral("assistant_after_theme_switch"));
}

TEST_P(WizardTest, TheSignInStepSignsInAndMovesOn)
{
    AuthFixture f;
    // One hour ahead on the fixture's clock, so the session handed out does not count as expired
    // during the test.
    const int64_t expires = f.clock.now().secondsSinceEpoch() + 3600;
    f.authService.onRequest(QStringLiteral("POST"), QStringLiteral("/auth/v1/token"),
        [expires](const RecordedRequest &r) {
            // The answer depends on the password in the request, so a single handler serves both
            // the refused and the accepted attempt.
            if (parseJson(QByteArrayView(r.body)).value().toMap().value(u"password").toString()
                != QLatin1String("secret-pass"))
                return FakeResponse::json(400,
                    R"({"error_code":"invalid_credentials","msg":"Invalid login credentials"})");
            return FakeResponse::json(200, sessionBody("a", "r", expires));
        });
    // The profile answer names Oura as connected, which is what the integrations step is later
    // expected to show.
    f.backend.on(QStringLiteral("GET"), QStringLiteral("/api/users/me"),
        FakeResponse::json(200, userBody({QStringLiteral("oura")})));
    auto notifier = f.makeNotifier();
    f.initialize(*notifier);
    openWizard(notifier.get());
    OnboardingController *c = wizard->controller();
    press(QStringLiteral("onboarding_have_account_button"));
    ASSERT_EQ(c->currentStep(), 2);
    auto *signIn = qobject_cast<SignInStep *>(step());
    ASSERT_NE(signIn, nullptr);
    // The button that leads here opens the step in register mode, so the test has to switch to
    // sign-in before submitting. Otherwise it would try to create an account.
    EXPECT_TRUE(signIn->isRegisterMode());
    press(QStringLiteral("onboarding_sign_in_mode_button"));
    flush();
    EXPECT_FALSE(signIn->isRegisterMode());
    // Both fields are still empty, and the step answers by itself. The message is read at once,
    // with no wait for a server.
    press(QStringLiteral("onboarding_sign_in_submit"));
    EXPECT_EQ(signIn->errorMessage(), QStringLiteral("Please enter both email and password"));
    auto *email = step()->findChild<KitTextInput *>(QStringLiteral("onboarding_email_field"));
    // The spaces around the address are deliberate: the request checked below must carry it
    // trimmed. Typing must also clear the earlier message, so that the later wait for an error
    // cannot be met by the old one.
    QTest::keyClicks(email->lineEdit(), QStringLiteral("  runner@example.com "));
    EXPECT_TRUE(signIn->errorMessage().isEmpty());
    QTest::keyClicks(
        step()->findChild<KitTextInput *>(QStringLiteral("onboarding_password_field"))->lineEdit(),
        QStringLiteral("wrong"));
    press(QStringLiteral("onboarding_sign_in_submit"));
    // Waits for the end of loading as well as for a message, so the fields are ready for the
    // second attempt.
    ASSERT_TRUE(
        waitUntil([&] { return !signIn->isLoading() && !signIn->errorMessage().isEmpty(); }));
    // The refusal ends in the general message on this path, the same text the error mapping gives
    // when no session was created.
    EXPECT_EQ(signIn->errorMessage(), QStringLiteral("Authentication failed. Please try again."));
    flush();
    snapshot(QStringLiteral("2_sign_in_error"));
    auto *password = step()->findChild<KitTextInput *>(QStringLiteral("onboarding_password_field"));
    // Replaces the wrong password. Typing on would send "wrongsecret-pass", which the handler
    // refuses.
    password->lineEdit()->selectAll();
    QTest::keyClicks(password->lineEdit(), QStringLiteral("secret-pass"));
    press(QStringLiteral("onboarding_sign_in_submit"));
    ASSERT_TRUE(waitUntil([&] { return c->currentStep() == 3; }));
    // Two attempts were sent, and the last one is the accepted one.
    const auto body = parseJson(
        QByteArrayView(f.authService.requestsTo(QStringLiteral("/auth/v1/token")).last().body))
                          .value()
                          .toMap();
    EXPECT_EQ(body.value(u"email").toString(), QStringLiteral("runner@example.com"));
    // Signed in: the cloud cards come alive and Oura reads as connected.
    ASSERT_TRUE(waitUntil(
        [&] { return c->isSignedIn() && c->isIntegrationConnected(QStringLiteral("oura")); }));
    flush();
    EXPECT_EQ(step()->findChild<QWidget *>(QStringLiteral("onboarding_integrations_sign_in_info")),
        nullptr);
    // Back to the sign-in step while signed in: it moves on by itself.
    click(wizard->findChild<QWidget *>(QStringLiteral("onboarding_back_button")));
    ASSERT_TRUE(waitUntil([&] { return c->currentStep() == 3; }));
}

TEST_P(WizardTest, CreatingAnAccountWithoutANetworkSaysSo)
{
    AuthFixture f;
    // A loopback port nobody listens on: the service cannot be reached.
    quint16 closedPort = 0;
    {
        // Listening without a port number lets the system pick a free one. The socket closes at
        // the end of this block, before the client is built.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    // Built by hand because the usual helper offers no way to pass a client. No sign-in holder is
    // given, so the wizard starts signed out.
    OnboardingServices s = services();
    s.authClient = std::make_shared<HostedAuthClient>(
        QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort)), QStringLiteral("anon-key"),
        f.storage, f.clock);
    wizard = new OnboardingWizardScreen(s, nullptr, window.get());
    wizard->setGeometry(window->rect());
    wizard->show();
    flush();
    press(QStringLiteral("onboarding_have_account_button"));
    auto *signIn = qobject_cast<SignInStep *>(step());
    ASSERT_NE(signIn, nullptr);
    // Register mode has to be in force, or the submit below would test signing in instead of
    // creating an account.
    ASSERT_TRUE(signIn->isRegisterMode());
    QTest::keyClicks(
        step()->findChild<KitTextInput *>(QStringLiteral("onboarding_email_field"))->lineEdit(),
        QStringLiteral("runner@example.com"));
    QTest::keyClicks(
        step()->findChild<KitTextInput *>(QStringLiteral("onboarding_password_field"))->lineEdit(),
        QStringLiteral("secret-pass"));
    press(QStringLiteral("onboarding_sign_in_submit"));
    ASSERT_TRUE(
        waitUntil([&] { return !signIn->isLoading() && !signIn->errorMessage().isEmpty(); }));
    EXPECT_EQ(signIn->errorMessage(),
        QStringLiteral("Network error. Please check your internet connection."));
}

// Two widths and two themes give four runs of each wizard test.
INSTANTIATE_TEST_SUITE_P(Widths, WizardTest,
    ::testing::Values(KitWindowCase {1200, false}, KitWindowCase {1200, true},
        KitWindowCase {800, false}, KitWindowCase {800, true}),
    kitCaseName);

namespace {

void clickOn(QWidget *w)
{
    ASSERT_NE(w, nullptr);
    // Serves the tests below, which have no fixture window. The position is in the widget's own
    // coordinates.
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QApplication::processEvents();
    // Processing events outside a running event loop leaves widgets marked for later deletion
    // alive. They are deleted here, so a later search does not find those of the step just left.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// Start-up steps that register a loaded profile (and, when given, a sign-in holder whose
/// service never answers) and use the real gate.
class GateSteps : public AppInitializationSteps
{
public:
    // Both callbacks may stay empty, and the step then registers nothing. A test sets only what it
    // needs.
    std::function<void(ServiceRegistry &)> profile;
    std::function<void(ServiceRegistry &)> authentication;

    void loadAthleteProfile(ServiceRegistry &registry) override
    {
        if (profile)
            profile(registry);
    }
    void initializeAuthentication(ServiceRegistry &registry) override
    {
        if (authentication)
            authentication(registry);
    }
    // Asks the real rule with whatever the registry holds at that moment, so the profile has to be
    // registered in an earlier step.
    bool isOnboardingRequired(ServiceRegistry &registry) override
    {
        return isOnboardingRequiredNow(registry);
    }
    QWidget *createOnboardingScreen(
        ServiceRegistry &registry, UiLanguage *language, QWidget *parent) override
    {
        return createOnboardingWizard(registry, language, parent);
    }
};

} // namespace

TEST(OnboardingGateInWindow, DefaultsShowTheWizardAndAChangedProfileTheMainView)
{
    // 180 is the default maximum and 185 is not. The completed flag is unset in both runs, so the
    // heart rate alone decides which view appears.
    for (const int64_t maxHr : {int64_t(180), int64_t(185)}) {
        SCOPED_TRACE(maxHr);
        Stores stores;
        AthleteSettings profile = AthleteSettings::defaultSettings();
        profile.maxHeartRate = maxHr;
        // Saved before the application is built, because the gate reads the profile during
        // start-up.
        ASSERT_TRUE(stores.profile->updateSettings(profile).isSuccess());
        ServiceRegistry registry;
        auto steps = std::make_shared<GateSteps>();
        steps->profile = [&](ServiceRegistry &r) { r.put(stores.profile); };
        VelmoraApp app(steps, registry);
        app.resize(1200, 800);
        app.show();
        ASSERT_TRUE(waitUntil([&] { return app.isInitialized(); }));
        QApplication::processEvents();
        // Exactly one of the two views may exist. Checking both also catches a wizard opened on
        // top of the main view.
        EXPECT_EQ(app.findChild<OnboardingWizardScreen *>() != nullptr, maxHr == 180);
        EXPECT_EQ(app.navigation() != nullptr, maxHr != 180);
    }
}

TEST(OnboardingGateInWindow, ASignInServiceThatNeverAnswersDelaysNeitherTheWindowNorTheWizard)
{
    Stores stores;
    AuthFixture f;
    // Held by a pointer so that the test can end the server midway, while the application and the
    // sign-in holder live on.
    auto silent = std::make_unique<SilentServer>();
    auto client = std::make_shared<HostedAuthClient>(
        QUrl(silent->baseUrl()), QStringLiteral("anon-key"), f.storage, f.clock);
    auto repository = std::make_shared<SupabaseAuthRepository>(client, f.clock, f.log);
    f.storeSession(
        f.clock.now().secondsSinceEpoch() - 10); // expired: the restore waits on a refresh
    // Declared outside the callback so that the test can watch the same holder that start-up
    // registers.
    std::shared_ptr<AuthNotifier> notifier;
    ServiceRegistry registry;
    auto steps = std::make_shared<GateSteps>();
    steps->profile = [&](ServiceRegistry &r) { r.put(stores.profile); };
    steps->authentication = [&](ServiceRegistry &r) {
        AuthNotifierServices services;
        services.backend = f.http;
        services.syncFunction = f.sync;
        services.clock = &f.clock;
        services.logger = &f.log;
        notifier = r.put(std::make_shared<AuthNotifier>(repository, services));
        // Has to return while the restore is still waiting. If it waited for the answer, start-up
        // would hang here and the window would never finish initializing.
        notifier->initialize();
    };
    VelmoraApp app(steps, registry);
    app.resize(1200, 800);
    app.show();
    ASSERT_TRUE(waitUntil([&] { return app.isInitialized(); }));
    QApplication::processEvents();
    auto *wizard = app.findChild<OnboardingWizardScreen *>();
    ASSERT_NE(wizard, nullptr);
    // Proves that the wizard appeared while the restore was still open. Had it ended early, the
    // test would show nothing about waiting.
    EXPECT_FALSE(notifier->isInitialized());
    clickOn(
        wizard->stepView()->findChild<QWidget *>(QStringLiteral("onboarding_get_started_button")));
    EXPECT_EQ(wizard->controller()->currentStep(), 1);
    clickOn(wizard->stepView()->findChild<QWidget *>(QStringLiteral("onboarding_next_button")));
    EXPECT_EQ(wizard->controller()->currentStep(), 2);
    // Checked again after two steps, so the clicks too are known to have worked during the wait.
    EXPECT_FALSE(notifier->isInitialized());
    // The service goes away: the restore fails, and the holder ends signed out.
    silent.reset();
    // Given its own, longer limit, since the end depends on the client noticing the lost
    // connection and giving up.
    ASSERT_TRUE(waitUntil([&] { return notifier->isInitialized(); }, 30000));
    EXPECT_FALSE(notifier->user());
}
