#include "support/app_composition_fixture.h"

#include "app.h"
#include "authentication/authentication_services.h"
#include "common/background_work.h"
#include "common/start_arguments.h"
#include "common/storage/in_memory_stores.h"
#include "common/storage/qsettings_preferences_store.h"
#include "features/settings/models/athlete_settings.h"
#include "features/settings/providers/athlete_settings_notifier.h"
#include "logger.h"
#include "navigation/base_navigation.h"
#include "navigation/lazy_indexed_stack.h"
#include "navigation/main_navigation_controller.h"
#include "navigation/velmora_app.h"
#include "settings/velmora_directories.h"
#include "startup.h"
#include "startup_initialization_steps.h"
#include "startup_steps.h"
#include "support/fake_backend.h"
#include "support/wait_until.h"
#include "ui_library/theme/theme_controller.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <cstdlib>

namespace velmora::test {
namespace {

/// The program's start-up steps, with the hosted sign-in keeping its session in the fixture's
/// keychain stand-in instead of the desktop's keychain.
class CompositionStartupSteps final : public StartupSteps
{
public:
    explicit CompositionStartupSteps(std::shared_ptr<SecureStorage> keychain)
        : m_keychain(std::move(keychain))
    {
    }
    void initializeHostedAuthentication(ServiceRegistry &registry) override
    {
        try {
            initializeSupabase(registry, m_keychain);
        } catch (const std::exception &e) {
            ADD_FAILURE() << "sign-in client not built: " << e.what();
        }
    }

private:
    std::shared_ptr<SecureStorage> m_keychain;
};

// What a test changes and gives back; the backend's addresses stay for the whole process.
constexpr const char *kHomeVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
    "XDG_CACHE_HOME", "XDG_STATE_HOME", "VELMORA_ICLOUD_DIR"};

} // namespace

FakeBackend &AppCompositionTest::backend()
{
    // Never destroyed before the process ends: the program's configuration keeps its address.
    static FakeBackend *server = [] {
        auto *made = new FakeBackend();
        const QByteArray url = made->baseUrl().toUtf8();
        qputenv("VELMORA_API_BASE_URL", url);
        qputenv("VELMORA_WEB_BASE_URL", url);
        qputenv("VELMORA_AUTH_SERVICE_URL", url);
        return made;
    }();
    return *server;
}

void AppCompositionTest::SetUp()
{
    ASSERT_TRUE(m_home.isValid());
    for (const char *name : kHomeVariables)
        m_savedEnvironment.insert(name,
            qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                            : std::nullopt);
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    const QByteArray home = m_home.path().toUtf8();
    setEnvironment("HOME", home);
    setEnvironment("XDG_CONFIG_HOME", home + "/.config");
    setEnvironment("XDG_DATA_HOME", home + "/.local/share");
    setEnvironment("XDG_CACHE_HOME", home + "/.cache");
    setEnvironment("XDG_STATE_HOME", home + "/.local/state");
    qunsetenv("VELMORA_ICLOUD_DIR");
    for (const char *folder : {"Documents", ".config", ".local/share", ".cache", ".local/state"})
        QDir(m_home.path()).mkpath(QString::fromLatin1(folder));
    backend().clearRequests();
    m_keychain = std::make_shared<InMemorySecureStorage>();
    ServiceRegistry::instance().clear();
}

void AppCompositionTest::TearDown()
{
    stopApp();
    applyApplicationTheme(false);
    for (auto it = m_savedEnvironment.cbegin(); it != m_savedEnvironment.cend(); ++it) {
        if (it.value())
            qputenv(it.key().constData(), *it.value());
        else
            qunsetenv(it.key().constData());
    }
}

void AppCompositionTest::setEnvironment(const char *name, const QByteArray &value)
{
    qputenv(name, value);
}

QString AppCompositionTest::useICloudContainer()
{
    const QString container = homePath(QStringLiteral("iCloudContainer"));
    QDir().mkpath(container);
    setEnvironment("VELMORA_ICLOUD_DIR", container.toUtf8());
    return container;
}

VelmoraApp *AppCompositionTest::startApp(StartOptions options)
{
    if (m_root) {
        ADD_FAILURE() << "the program is running already";
        return m_root;
    }
    backend();
    // The preferences are the platform's settings file of this HOME (the process caches the
    // default location at its first use, so it is named here).
    StartupStores stores;
    stores.preferences = std::make_shared<QSettingsPreferencesStore>(
        homePath(QStringLiteral(".config/Velmora/Velmora.conf")));
    stores.secureStorage = m_keychain;
    auto initialization = std::make_shared<StartupInitializationSteps>(std::move(stores));

    CompositionStartupSteps steps(m_keychain);
    StartupEnvironment environment;
    environment.registry = &ServiceRegistry::instance();
    environment.steps = &steps;
    environment.createRootWidget = [initialization](const StartArguments &) {
        return createVelmoraRootWidget(nullptr, initialization);
    };
    QWidget *shown = startVelmora({}, environment);
    m_root = qobject_cast<VelmoraApp *>(shown);
    if (!m_root) {
        ADD_FAILURE() << "no main window was shown";
        delete shown;
        return nullptr;
    }
    m_root->setMinimumSize(0, 0);
    m_root->resize(options.size);
    const bool initialized = waitUntil([&] { return m_root->isInitialized(); }, 60000);
    EXPECT_TRUE(initialized) << "start-up did not finish";
    if (!initialized)
        return m_root;
    settle();
    if (options.completeOnboarding && !m_root->navigation()) {
        auto profile = service<AthleteSettingsNotifier>();
        if (profile) {
            const auto saved = profile->modifySettings(
                [](const AthleteSettings &current) -> Result<AthleteSettings> {
                    AthleteSettings done = current;
                    done.onboardingCompleted = true;
                    return done;
                });
            EXPECT_TRUE(saved.isSuccess()) << saved.error().message.toStdString();
        }
        EXPECT_TRUE(waitUntil([&] { return m_root->navigation() != nullptr; }))
            << "the main navigation did not replace the first-run wizard";
    }
    settle();
    return m_root;
}

void AppCompositionTest::stopApp()
{
    if (m_root) {
        delete m_root;
        m_root = nullptr;
    }
    settle();
    // As the program's end, but the pool stays open for the next run of this process.
    BackgroundWork::instance().drain();
    settle();
    ServiceRegistry::instance().clear();
    LogManager::reset();
    StartArguments::setCurrent({});
    settle();
}

VelmoraApp *AppCompositionTest::restartApp(StartOptions options)
{
    stopApp();
    return startApp(options);
}

QWidget *AppCompositionTest::window() const
{
    return m_root ? m_root->window() : nullptr;
}

BaseNavigation *AppCompositionTest::navigation() const
{
    return m_root ? m_root->navigation() : nullptr;
}

MainNavigationController *AppCompositionTest::navigationController() const
{
    return m_root ? m_root->navigationController().get() : nullptr;
}

QWidget *AppCompositionTest::showPage(int index)
{
    BaseNavigation *frame = navigation();
    if (!frame || !frame->pageStack() || index < 0 || index >= frame->pageStack()->count())
        return nullptr;
    navigationController()->handleScreenChanged(index);
    waitUntil([&] {
        return frame->pageStack()->index() == index && frame->pageStack()->page(index) != nullptr;
    });
    settle();
    return frame->pageStack()->page(index);
}

QWidget *AppCompositionTest::currentPage() const
{
    BaseNavigation *frame = navigation();
    if (!frame || !frame->pageStack())
        return nullptr;
    return frame->pageStack()->page(frame->pageStack()->index());
}

QString AppCompositionTest::dataDirectory() const
{
    return getVelmoraAppDirectory(ServiceRegistry::instance());
}

QString AppCompositionTest::settingsDirectory() const
{
    return getVelmoraSettingsDirectory(ServiceRegistry::instance());
}

QString AppCompositionTest::homePath(const QString &relative) const
{
    return relative.isEmpty() ? m_home.path() : m_home.filePath(relative);
}

void AppCompositionTest::settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QString AppCompositionTest::saveGrab(QWidget *widget, const QString &name)
{
    if (!widget)
        return {};
    QString folder = qEnvironmentVariable("VELMORA_TEST_GRABS");
    if (folder.isEmpty())
        folder = QDir::temp().filePath(QStringLiteral("velmora-test-grabs"));
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    return widget->grab().toImage().save(file) ? file : QString();
}

} // namespace velmora::test
