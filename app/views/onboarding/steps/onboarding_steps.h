#pragma once

#include "stores/settings/models/athlete_settings.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QRadioButton;
class QVBoxLayout;

namespace velmora {

class AppLocalizations;
class KitTextInput;
class OnboardingController;
class VelmoraButton;

/// A small primary-coloured mark and a wrapping text beside it.
QWidget *buildCapabilityItem(const QString &text, QWidget *parent);

/// Step 0: logo, welcome text, "Get Started", "Skip for now" and "Already have an account?".
class WelcomeStep : public QWidget
{
    Q_OBJECT
public:
    WelcomeStep(
        OnboardingController *controller, const AppLocalizations &texts, QWidget *parent = nullptr);
};

/// Step 1: what the application does.
class ValuePropositionStep : public QWidget
{
    Q_OBJECT
public:
    ValuePropositionStep(
        OnboardingController *controller, const AppLocalizations &texts, QWidget *parent = nullptr);
};

/// Step 6: the assistant's introduction and "Finish".
class AiIntroStep : public QWidget
{
    Q_OBJECT
public:
    /// The assistant's brand name in the heading.
    static constexpr const char *kAssistantName = "Velmora AI";

    AiIntroStep(
        OnboardingController *controller, const AppLocalizations &texts, QWidget *parent = nullptr);
    static QWidget *buildExampleQuestion(const QString &text, QWidget *parent);

protected:
    void changeEvent(QEvent *event) override;

private:
    /// The heading, examples and capabilities, in the colours of the theme now in force.
    QWidget *buildContent();

    OnboardingController *m_controller;
    const AppLocalizations &m_texts;
    QString m_language;
    class QScrollArea *m_scroll = nullptr;
    bool m_drawnDark = false;
    bool m_redrawQueued = false;
};

/// Step 2: registration or sign-in, or the signed-in view that moves on by itself.
class SignInStep : public QWidget
{
    Q_OBJECT
public:
    SignInStep(
        OnboardingController *controller, const AppLocalizations &texts, QWidget *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    bool isRegisterMode() const { return m_isRegisterMode; }
    QString errorMessage() const { return m_errorMessage; }
    void handleSignIn();
    void handleRegister();

private:
    void rebuild();
    QWidget *buildSignedInView();
    QWidget *buildForm();
    void finish(bool advance, std::optional<QString> error);

    OnboardingController *m_controller;
    const AppLocalizations &m_texts;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
    bool m_isLoading = false;
    bool m_isRegisterMode = true;
    bool m_hasAutoAdvanced = false;
    QString m_email;
    QString m_password;
    QString m_errorMessage;
};

/// Step 4: maximum heart rate, FTP and the speed unit.
class TrainingZonesStep : public QWidget
{
    Q_OBJECT
public:
    TrainingZonesStep(
        OnboardingController *controller, const AppLocalizations &texts, QWidget *parent = nullptr);
    void saveAndContinue();
    SpeedUnit selectedUnit() const { return m_selectedUnit; }

private:
    QWidget *buildSpeedUnitOption(SpeedUnit unit, const QString &label, QWidget *parent);
    void selectUnit(SpeedUnit unit);

    OnboardingController *m_controller;
    KitTextInput *m_maxHr;
    KitTextInput *m_ftp;
    SpeedUnit m_selectedUnit;
    std::vector<std::pair<SpeedUnit, QWidget *>> m_unitCards;
};

/// Step 5: a premade dashboard or none.
class DashboardTemplateStep : public QWidget
{
    Q_OBJECT
public:
    DashboardTemplateStep(
        OnboardingController *controller, const AppLocalizations &texts, QWidget *parent = nullptr);
    std::optional<QString> selectedTemplate() const { return m_selectedTemplate; }
    void select(std::optional<QString> templateId);

private:
    QWidget *buildTemplateCard(const QString &id, int widgetCount, QWidget *parent);
    QWidget *buildEmptyDashboardOption(QWidget *parent);
    void restyle();

    OnboardingController *m_controller;
    const AppLocalizations &m_texts;
    std::optional<QString> m_selectedTemplate;
    std::vector<std::pair<std::optional<QString>, QWidget *>> m_cards;
};

/// Step 3: a card with a switch per integration.
class IntegrationsStep : public QWidget
{
    Q_OBJECT
public:
    IntegrationsStep(
        OnboardingController *controller, const AppLocalizations &texts, QWidget *parent = nullptr);

private:
    void rebuild();

    OnboardingController *m_controller;
    const AppLocalizations &m_texts;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
};

} // namespace velmora
