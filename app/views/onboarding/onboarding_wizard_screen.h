#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVariantAnimation;
class QVBoxLayout;

namespace velmora {

class AppLocalizations;
class DesktopWindowTopBar;
class OnboardingController;
struct OnboardingServices;
class UiLanguage;
class VelmoraIconButton;

/// "Setup progress", "<n>/6" and six rounded segments: those before the current one in the
/// primary colour, the current one raised, the rest in the surface-container colour. Colour
/// changes ease out over 220 ms.
class OnboardingProgressIndicator : public QWidget
{
    Q_OBJECT
public:
    OnboardingProgressIndicator(int currentStep, int totalSteps, QWidget *parent = nullptr);
    void setCurrentStep(int currentStep);
    /// The count shown, 1 to totalSteps - 1.
    int shownStep() const;
    QString countText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_currentStep;
    int m_totalSteps;
    int m_previousShown;
    double m_progress = 1.0;
    QVariantAnimation *m_animation;
};

/// "Skip for now", centred, calling its action.
class OnboardingSkipForNowButton : public QWidget
{
    Q_OBJECT
public:
    OnboardingSkipForNowButton(
        const QString &text, std::function<void()> onPressed, QWidget *parent = nullptr);
};

/// The full-width "Continue" ("Finish" on the last step) and, unless last, "Skip for now".
class StepNavigationButtons : public QWidget
{
    Q_OBJECT
public:
    StepNavigationButtons(bool isLastStep, std::function<void()> onNext,
        std::function<void()> onSkip, const QString &skipText, QWidget *parent = nullptr);
};

/// The first-run wizard: the top bar, the back arrow with the progress header (from step 1 on)
/// and the current step, at most 640 pixels wide.
class OnboardingWizardScreen : public QWidget
{
    Q_OBJECT
public:
    OnboardingWizardScreen(
        OnboardingServices services, UiLanguage *language, QWidget *parent = nullptr);
    ~OnboardingWizardScreen() override;

    OnboardingController *controller() const { return m_controller; }
    /// The view of the current step.
    QWidget *stepView() const { return m_step; }
    OnboardingProgressIndicator *progress() const { return m_progress; }
    DesktopWindowTopBar *topBar() const { return m_topBar; }

Q_SIGNALS:
    /// The top bar's search field was tapped: the command palette's business.
    void commandPaletteRequested();

private:
    void showStep();
    QWidget *buildStep(int index, const AppLocalizations &texts);

    OnboardingController *m_controller;
    QPointer<UiLanguage> m_language;
    DesktopWindowTopBar *m_topBar;
    QWidget *m_header;
    VelmoraIconButton *m_back;
    OnboardingProgressIndicator *m_progress;
    QVBoxLayout *m_stepLayout;
    QWidget *m_step = nullptr;
    int m_shownStep = -1;
};

} // namespace velmora
