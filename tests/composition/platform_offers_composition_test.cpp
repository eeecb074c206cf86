// Where the platform keeps no Apple health store, the program offers neither Apple Health in
// the first-run wizard's words nor an export to an Apple watch.
#include "core/foundation/common/platform_capabilities.h"
#include "kit/ui_kit/info_box/velmora_info_box.h"
#include "shell/navigation/velmora_app.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/onboarding/onboarding_controller.h"
#include "views/onboarding/onboarding_wizard_screen.h"

#include <QLabel>

namespace velmora::test {
namespace {

using PlatformOffersComposition = AppCompositionTest;

// The app starts with onboarding left open so that the wizard exists under the root. The whole
// text is compared, so a mention of Apple Health added anywhere in the sentence fails the test.
TEST_F(PlatformOffersComposition, the_wizard_names_apple_health_only_where_there_is_one)
{
    // The expected sentence holds only where there is no health store, so on another platform the
    // test stops here, before the app starts.
    ASSERT_FALSE(platformHasAppleHealthStore()) << "this test is for a desktop";
    ASSERT_NE(startApp({.completeOnboarding = false}), nullptr);
    auto *wizard = root()->findChild<OnboardingWizardScreen *>();
    ASSERT_NE(wizard, nullptr);
    wizard->controller()->goToStep(3);
    ASSERT_TRUE(waitUntil([&] { return wizard->controller()->integrationStatusesLoaded(); }));
    settle();
    // Filled from inside the poll: the cast gives null while the box is not visible or is of
    // another type, and the assertion keeps a null from being dereferenced below.
    VelmoraTextInfoBox *info = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        info = qobject_cast<VelmoraTextInfoBox *>(
            visibleWidget(QStringLiteral("onboarding_integrations_sign_in_info")));
        return info != nullptr;
    }));
    EXPECT_EQ(info->textLabel()->text(),
        QStringLiteral("Sign in to enable cloud integrations during onboarding. Intervals.icu can "
                       "be connected without signing in."));
    saveGrab(window(), QStringLiteral("onboarding_integrations_light"));
}

} // namespace
} // namespace velmora::test
