// The planning settings: the desktop dialog and the narrow window's sheet, three switches each
// (the Garmin Connect switch is written back as loaded).
#pragma once

#include "features/planning/planning_settings.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace velmora {

class AthleteSettingsController;
class AthleteSettingsNotifier;
class Logger;
class ServiceRegistry;
class SettingsNotifier;
class VelmoraButton;
class VelmoraOutlinedButton;
class VelmoraSwitch;

struct PlanningSettingsServices
{
    std::shared_ptr<PlanningSettingsRepository> repository;
    /// The app directory, for the FIT export folder; none while unknown.
    std::function<std::optional<QString>()> appDirectory;
    /// The dialog writes back the two load metrics of the athlete page.
    std::shared_ptr<AthleteSettingsNotifier> athlete;
    std::shared_ptr<AthleteSettingsController> athleteController;
    Logger *logger = nullptr;

    static PlanningSettingsServices fromRegistry(ServiceRegistry &registry);
};

/// Which switches an editor shows: the dialog all three, the sheet no FIT switch.
enum class PlanningSettingsForm { dialog, sheet };

/// The content of both editors: the switches as working flags, stored only by Save.
class PlanningSettingsContent : public QWidget
{
    Q_OBJECT
public:
    /// settings: the dialog's from its opener; none: the sheet loads them itself.
    PlanningSettingsContent(PlanningSettingsForm form, std::optional<PlanningSettings> settings,
        PlanningSettingsServices services, DialogCloser<PlanningSettings> close,
        QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    /// The working flags.
    PlanningSettings working() const;
    /// The switch of a flag's card, or none when the form has none.
    VelmoraSwitch *fitSwitch() const { return m_fitSwitch; }
    VelmoraSwitch *watchSwitch() const { return m_watchSwitch; }
    VelmoraSwitch *intervalsSwitch() const { return m_intervalsSwitch; }
    QWidget *saveButton() const { return m_save; }
    QWidget *cancelButton() const { return m_cancel; }
    /// The folder text of the FIT box ("Export path not available" when unknown).
    QString exportFolderText() const;

    void save();

private:
    void applyLoaded(PlanningSettings settings);
    void rebuildBody();
    void refreshButtons();
    QWidget *card(const QString &heading, const QString &line, VelmoraSwitch **toggle, bool *flag,
        const QString &title, const QString &description,
        std::function<void(QVBoxLayout *)> detail);

    PlanningSettingsForm m_form;
    PlanningSettingsServices m_services;
    DialogCloser<PlanningSettings> m_close;
    PlanningSettings m_settings;
    bool m_garminExportEnabled = false;
    bool m_garminApiExportEnabled = false;
    bool m_intervalsPlannedSessionSyncEnabled = false;
    bool m_appleWatchAutoExportEnabled = false;
    bool m_loading = true;
    bool m_saving = false;
    QString m_exportFolder;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_cards = nullptr;
    VelmoraSwitch *m_fitSwitch = nullptr;
    VelmoraSwitch *m_watchSwitch = nullptr;
    VelmoraSwitch *m_intervalsSwitch = nullptr;
    QLabel *m_folderLabel = nullptr;
    QWidget *m_save = nullptr;
    QWidget *m_cancel = nullptr;
    QObject *m_work;
};

/// The desktop dialog over the given settings; done gets the saved settings, or none.
void showPlanningSettingsDialog(QWidget *context, PlanningSettings settings,
    PlanningSettingsServices services, std::function<void(std::optional<PlanningSettings>)> done);
/// The narrow window's bottom sheet; it loads the settings itself, and after a save calls
/// onSaved.
void showPlanningSettingsSheet(
    QWidget *context, PlanningSettingsServices services, std::function<void()> onSaved);

} // namespace velmora
