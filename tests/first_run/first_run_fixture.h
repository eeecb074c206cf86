#pragma once

#include "shell/navigation/velmora_app.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/onboarding/onboarding_controller.h"
#include "views/onboarding/onboarding_wizard_screen.h"

namespace velmora::test {

/// The program's own start-up in a fresh home folder, left at the first-run wizard.
class FirstRunTest : public AppCompositionTest
{
protected:
    VelmoraApp *start(int widthPx = 1400, int heightPx = 900)
    {
        app = startApp({.size = QSize(widthPx, heightPx), .completeOnboarding = false});
        return app;
    }

    /// Closes the window and the stores as the program's end does.
    void stop()
    {
        stopApp();
        app = nullptr;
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

    VelmoraApp *app = nullptr;
};

} // namespace velmora::test
