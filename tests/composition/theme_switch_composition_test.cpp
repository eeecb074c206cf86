// A switch between the light and the dark look while something is shown: the first-run wizard's
// integrations step and an open dialog take the new look at once, as a person sees it.
#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/texts/onboarding_texts.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "stores/settings/settings_notifier.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/onboarding/onboarding_controller.h"
#include "views/onboarding/onboarding_wizard_screen.h"
#include "views/planning/planning_calendar_views.h"
#include "views/planning_page/planning_page.h"
#include "views/settings_pages/settings_page_parts.h"

#include <QApplication>
#include <QGraphicsEffect>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTest>

#include <functional>

namespace velmora::test {
namespace {

/// What the window shows over a widget's area.
QImage shownArea(QWidget *widget)
{
    QWidget *window = widget->window();
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

/// How many pixels of the area stand out from its ground (the colour of its top-left corner)
/// by a difference a person reads as ink, not as a faint tint.
int inkPixels(QWidget *widget)
{
    const QImage image = shownArea(widget);
    if (image.isNull())
        return 0;
    const int ground = QColor(image.pixel(0, 0)).lightness();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (std::abs(QColor(image.pixel(x, y)).lightness() - ground) > 60)
                ++n;
    return n;
}

/// The strongest difference in lightness from the area's ground: the darkest ink on a light
/// ground, the lightest on a dark one.
int strongestInk(QWidget *widget)
{
    const QImage image = shownArea(widget);
    if (image.isNull())
        return 0;
    const int ground = QColor(image.pixel(0, 0)).lightness();
    int strongest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            strongest
                = std::max(strongest, std::abs(QColor(image.pixel(x, y)).lightness() - ground));
    return strongest;
}

/// The texts of the card that read faint on its ground (a colour of the other look): "text
/// (difference)" each. Disabled and faded texts are faint on purpose and left out.
QStringList faintTexts(QWidget *card)
{
    QStringList faint;
    for (QLabel *label : card->findChildren<QLabel *>()) {
        if (!label->isVisible() || !label->isEnabled() || label->text().trimmed().isEmpty()
            || label->graphicsEffect() || label->width() < 4 || label->height() < 4)
            continue;
        const int ink = strongestInk(label);
        if (ink < 110)
            faint << QStringLiteral("%1 (%2)").arg(label->text().left(30)).arg(ink);
    }
    return faint;
}

class ThemeSwitchComposition : public AppCompositionTest
{
protected:
    void switchTo(bool dark)
    {
        auto theme = service<ThemeController>();
        ASSERT_NE(theme, nullptr);
        theme->setDarkMode(dark);
        ASSERT_TRUE(waitUntil([&] {
            return (QApplication::palette().color(QPalette::Window).lightness() < 128) == dark;
        }));
    }

    static const char *lookName(bool dark) { return dark ? "dark" : "light"; }

    /// The visible dialog card of the window, or null.
    QWidget *dialogCard() const { return visibleWidget(QStringLiteral("VelmoraDialogCard")); }

    /// Whether the card's own ground (inside its border, beside its content) is of that look.
    static bool cardGroundIs(QWidget *card, bool dark)
    {
        const QImage image = shownArea(card);
        if (image.width() < 8 || image.height() < 8)
            return false;
        const int lightness = QColor(image.pixel(4, image.height() / 2)).lightness();
        return (lightness < 128) == dark;
    }

    /// With a dialog open from `open`, each switch of the look reaches its card; grabs of the
    /// window in both looks under `name`.
    void expectOpenDialogFollows(
        const std::function<void()> &open, const std::function<void()> &close, const QString &name)
    {
        for (const char *language : {"en", "fi"}) {
            SCOPED_TRACE(language);
            chooseLanguage(language);
            ASSERT_NO_FATAL_FAILURE(switchTo(true));
            open();
            ASSERT_TRUE(waitUntil([&] { return dialogCard() != nullptr; }))
                << "the dialog did not open";
            ASSERT_TRUE(waitUntil([&] { return cardGroundIs(dialogCard(), true); }));
            for (bool dark : {false, true}) {
                SCOPED_TRACE(lookName(dark));
                ASSERT_NO_FATAL_FAILURE(switchTo(dark));
                EXPECT_TRUE(waitUntil([&] {
                    QWidget *card = dialogCard();
                    return card && cardGroundIs(card, dark);
                })) << "the open dialog kept the other look";
                QStringList faint;
                EXPECT_TRUE(waitUntil([&] {
                    QWidget *card = dialogCard();
                    faint = card ? faintTexts(card) : QStringList {QStringLiteral("no dialog")};
                    return faint.isEmpty();
                })) << "texts of the other look: "
                    << faint.join(QStringLiteral(", ")).toStdString();
                EXPECT_FALSE(saveGrab(window(),
                    QStringLiteral("%1_%2_%3")
                        .arg(name, QString::fromLatin1(language), lookName(dark)))
                                 .isEmpty());
            }
            close();
            ASSERT_TRUE(waitUntil([&] { return dialogCard() == nullptr; }));
        }
        chooseLanguage("en");
    }
};

// The integrations step made in one look and shown after a switch to the other: the cards keep
// their icons and the step its subtitle, either way round, in both languages.
TEST_F(ThemeSwitchComposition, the_wizard_integrations_step_keeps_its_icons_and_subtitle)
{
    ASSERT_NE(startApp({.completeOnboarding = false}), nullptr);
    auto *wizard = root()->findChild<OnboardingWizardScreen *>();
    ASSERT_NE(wizard, nullptr);
    const auto shownStepLabels = [&](const QString &objectName) {
        QList<QWidget *> shown;
        if (QWidget *step = wizard->stepView())
            for (QWidget *w : step->findChildren<QWidget *>(objectName))
                if (w->isVisible())
                    shown << w;
        return shown;
    };
    QString subtitleText;
    const auto subtitle = [&]() -> QLabel * {
        if (QWidget *step = wizard->stepView())
            for (QLabel *label : step->findChildren<QLabel *>())
                if (label->isVisible() && label->text() == subtitleText)
                    return label;
        return nullptr;
    };
    const auto everythingInked = [&] {
        const QList<QWidget *> icons = shownStepLabels(QStringLiteral("integration_icon"));
        if (icons.isEmpty() || !subtitle() || inkPixels(subtitle()) == 0)
            return false;
        for (QWidget *icon : icons)
            if (inkPixels(icon) == 0)
                return false;
        return true;
    };
    const auto report = [&] {
        QString out = QStringLiteral("subtitle ink %1, icon ink")
                          .arg(subtitle() ? inkPixels(subtitle()) : -1);
        for (QWidget *icon : shownStepLabels(QStringLiteral("integration_icon")))
            out += QStringLiteral(" %1").arg(inkPixels(icon));
        return out.toStdString();
    };
    for (const char *language : {"en", "fi"})
        for (bool madeDark : {true, false}) {
            SCOPED_TRACE(language);
            SCOPED_TRACE(madeDark ? "made dark" : "made light");
            chooseLanguage(language);
            subtitleText = lookupAppLocalizations(QString::fromLatin1(language))(
                l10n::onbIntegrationsSubtitle);
            ASSERT_NO_FATAL_FAILURE(switchTo(madeDark));
            wizard->controller()->goToStep(0);
            wizard->controller()->goToStep(3);
            ASSERT_TRUE(
                waitUntil([&] { return wizard->controller()->integrationStatusesLoaded(); }));
            ASSERT_TRUE(waitUntil(everythingInked))
                << "not even in the look it was made in: " << report();
            ASSERT_NO_FATAL_FAILURE(switchTo(!madeDark));
            EXPECT_TRUE(waitUntil(everythingInked))
                << "icons or subtitle vanished after the switch: " << report();
            EXPECT_FALSE(saveGrab(window(),
                QStringLiteral("wizard_integrations_%1_%2")
                    .arg(QString::fromLatin1(language), lookName(!madeDark)))
                             .isEmpty());
        }
    chooseLanguage("en");
}

// The planning settings dialog, open while the look switches, takes the new look.
TEST_F(ThemeSwitchComposition, the_open_planning_settings_dialog_follows_a_switch)
{
    ASSERT_NE(startApp(), nullptr);
    window()->resize(1400, 900);
    QWidget *shown = showPage(page::planning);
    ASSERT_NE(shown, nullptr);
    auto *page = qobject_cast<PlanningPage *>(shown);
    if (!page)
        page = shown->findChild<PlanningPage *>();
    ASSERT_NE(page, nullptr);
    expectOpenDialogFollows([&] { click(page->sidebar()->settingsButton()); },
        [&] {
            if (QWidget *card = dialogCard())
                QTest::keyClick(card, Qt::Key_Escape);
        },
        QStringLiteral("planning_settings_open_switch"));
}

// The storage switch's dialog, open while the look switches, takes the new look.
TEST_F(ThemeSwitchComposition, the_open_storage_switch_dialog_follows_a_switch)
{
    useICloudContainer();
    ASSERT_NE(startApp(), nullptr);
    ASSERT_NE(showPage(6), nullptr);
    const auto iCloudRow = [&]() -> SettingsChoiceRow * {
        for (auto *row : root()->findChildren<SettingsChoiceRow *>())
            if (row->isVisible() && row->title() == QStringLiteral("iCloud Drive"))
                return row;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return iCloudRow() != nullptr; }));
    expectOpenDialogFollows(
        [&] {
            ASSERT_TRUE(waitUntil([&] { return iCloudRow() != nullptr; }));
            iCloudRow()->choose();
            ASSERT_TRUE(waitUntil([&] {
                return visibleWidget(QStringLiteral("storage_transition_use_local")) != nullptr;
            }));
        },
        [&] {
            if (QWidget *later = visibleWidget(QStringLiteral("storage_transition_decide_later")))
                click(later);
        },
        QStringLiteral("storage_switch_open_switch"));
}

} // namespace
} // namespace velmora::test
