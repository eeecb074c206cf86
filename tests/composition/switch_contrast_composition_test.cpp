// The kit's switches on the grounds they sit on: an off switch, and one that cannot be used, still
// show as switches in both themes, and the two never look alike.
#include "kit/ui_kit/form/settings_forms.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "shell/navigation/velmora_app.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/onboarding/onboarding_controller.h"
#include "views/onboarding/onboarding_wizard_screen.h"

#include <QImage>

namespace velmora::test {
namespace {

using SwitchContrastComposition = AppCompositionTest;

// The wizard's integrations step: signed out, the cloud services' switches are off and cannot be
// used; intervals.icu's is off and can.
TEST_F(SwitchContrastComposition, off_and_unusable_switches_of_the_wizard_show_in_both_themes)
{
    ASSERT_NE(startApp({.completeOnboarding = false}), nullptr);
    auto *wizard = root()->findChild<OnboardingWizardScreen *>();
    ASSERT_NE(wizard, nullptr);
    wizard->controller()->goToStep(3);
    ASSERT_TRUE(waitUntil([&] { return wizard->controller()->integrationStatusesLoaded(); }));
    // The step makes its cards again when the language changes: the switches are found anew.
    std::vector<VelmoraSwitch *> switches;
    const auto findSwitches = [&] {
        return waitUntil([&] {
            switches.clear();
            bool usable = false, unusable = false;
            for (auto *s :
                wizard->findChildren<VelmoraSwitch *>(QStringLiteral("integration_switch")))
                if (s->isVisible() && !s->isChecked()) {
                    switches.push_back(s);
                    (s->isEnabled() ? usable : unusable) = true;
                }
            return usable && unusable;
        });
    };
    ASSERT_TRUE(findSwitches()) << "an off switch that can be used and one that cannot";
    auto theme = service<ThemeController>();
    for (const char *language : {"en", "fi"}) {
        chooseLanguage(language);
        for (bool dark : {false, true}) {
            SCOPED_TRACE(std::string(language) + (dark ? " dark" : " light"));
            theme->setDarkMode(dark);
            settle();
            ASSERT_TRUE(findSwitches());
            ASSERT_TRUE(waitUntil(
                [&] { return (brightnessOf(switches.front()) == Brightness::Dark) == dark; }));
            settle();
            ASSERT_TRUE(findSwitches());
            const QImage shot = window()->grab().toImage();
            const qreal ratio = shot.devicePixelRatio();
            const auto lightness = [&](VelmoraSwitch *s, QPointF at) {
                const QPoint in = s->mapTo(window(), at.toPoint());
                return shot.pixelColor(QPoint(int(in.x() * ratio), int(in.y() * ratio)))
                    .lightness();
            };
            std::optional<int> usableTrack, unusableTrack;
            for (VelmoraSwitch *s : switches) {
                SCOPED_TRACE(s->isEnabled() ? "usable" : "unusable");
                const double y = s->height() / 2.0;
                const int ground = lightness(s, QPointF(-4, y));
                // The most any pixel across the switch's middle, and across the top edge of its
                // track, differs from the ground.
                int across = 0, top = 0;
                for (int x = 0; x < s->width(); ++x)
                    across = std::max(across, std::abs(lightness(s, QPointF(x, y)) - ground));
                for (int dy = 0; dy < 4; ++dy)
                    top = std::max(
                        top, std::abs(lightness(s, QPointF(s->width() * 0.7, dy)) - ground));
                EXPECT_GT(across, 40) << "ground " << ground;
                EXPECT_GT(top, 20) << "ground " << ground;
                // The track's own colour, right of the knob.
                (s->isEnabled() ? usableTrack : unusableTrack)
                    = lightness(s, QPointF(s->width() * 0.75, y));
            }
            ASSERT_TRUE(usableTrack && unusableTrack);
            EXPECT_GT(std::abs(*usableTrack - *unusableTrack), 5)
                << "an unusable switch looks like a usable one";
            saveGrab(window(),
                QStringLiteral("wizard_switches_%1_%2")
                    .arg(QLatin1String(language), dark ? "dark" : "light"));
        }
    }
    chooseLanguage("en");
    theme->setDarkMode(false);
}

} // namespace
} // namespace velmora::test
