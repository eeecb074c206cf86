#pragma once

#include "common/background_work.h"
#include "common/storage/in_memory_stores.h"
#include "core/registry/service_registry.h"
#include "features/onboarding/onboarding_controller.h"
#include "features/onboarding/onboarding_wizard_screen.h"
#include "navigation/velmora_app.h"
#include "startup_initialization_steps.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::test {

/// The program's own start-up (the real initialisation steps and stores) in a fresh home
/// folder, offscreen; the preferences and keychain are in memory and live across restarts.
class FirstRunTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            m_saved.emplace_back(name, qgetenv(name));
        qputenv("HOME", path("home").toUtf8());
        qputenv("XDG_CONFIG_HOME", path("home/.config").toUtf8());
        qputenv("XDG_DATA_HOME", path("home/.local/share").toUtf8());
        qputenv("XDG_CACHE_HOME", path("home/.cache").toUtf8());
        ServiceRegistry::instance().clear();
    }
    void TearDown() override
    {
        stop();
        for (const auto &[name, value] : m_saved)
            qputenv(name, value);
    }

    VelmoraApp *start(int widthPx = 1400, int heightPx = 900)
    {
        StartupStores stores;
        stores.preferences = m_preferences;
        stores.secureStorage = m_secrets;
        const QString documents = path("home/Documents");
        stores.documentsFolder = [documents] { return documents; };
        app = std::make_unique<VelmoraApp>(
            std::make_shared<StartupInitializationSteps>(stores), ServiceRegistry::instance());
        app->resize(widthPx, heightPx);
        app->show();
        if (!app->isInitialized()) {
            QSignalSpy ready(app.get(), &VelmoraApp::initialized);
            EXPECT_TRUE(ready.wait(20000));
        }
        QApplication::processEvents();
        return app.get();
    }

    /// Closes the window and the stores as the program's end does.
    void stop()
    {
        app.reset();
        BackgroundWork::instance().drain();
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ServiceRegistry::instance().clear();
    }

    /// Finishes the first-run wizard with nothing connected, storing the template's dashboard
    /// when one is given, and waits for the main navigation.
    void finishWizard(const QString &templateId = {})
    {
        OnboardingWizardScreen *wizard = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            return (wizard = app->findChild<OnboardingWizardScreen *>());
        })) << "a fresh home starts with the wizard";
        if (!templateId.isEmpty())
            wizard->controller()->setSelectedDashboardTemplate(templateId);
        wizard->controller()->completeOnboarding(QStringLiteral("en"));
        ASSERT_TRUE(waitUntil(
            [&] { return app->navigation() && !app->findChild<OnboardingWizardScreen *>(); }));
    }

    ServiceRegistry &registry() { return ServiceRegistry::instance(); }

    std::unique_ptr<VelmoraApp> app;

private:
    std::shared_ptr<InMemoryPreferencesStore> m_preferences
        = std::make_shared<InMemoryPreferencesStore>();
    std::shared_ptr<InMemorySecureStorage> m_secrets = std::make_shared<InMemorySecureStorage>();
    std::vector<std::pair<const char *, QByteArray>> m_saved;
};

} // namespace velmora::test
