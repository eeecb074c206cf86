// The athlete profile pages: the wide card with its controller, the compact page and its zone
// sheets, all saving through the one athlete settings holder.
#pragma once

#include "stores/settings/models/athlete_settings.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class AthleteSettingsNotifier;
class IosSettingsListTile;

/// The compact "Athlete" page: the profile's thresholds and units as grouped rows, each edited
/// in a small dialog, and the zone sheets. Every change is applied to the holder's current
/// profile on a worker; the page shows the holder's profile after each announcement.
class AthleteSettingsMobile : public QWidget
{
    Q_OBJECT

public:
    explicit AthleteSettingsMobile(
        std::shared_ptr<AthleteSettingsNotifier> holder, QWidget *parent = nullptr);

    /// The profile shown; none until the first read of the holder is in.
    const std::optional<AthleteSettings> &profile() const { return m_profile; }

    /// "heart_rate", "power" or "pace"; any other kind does nothing.
    void navigateToZoneSettings(const QString &kind);

Q_SIGNALS:
    /// The shown profile was replaced.
    void profileShown();

private:
    using Change = std::function<Result<AthleteSettings>(const AthleteSettings &)>;

    void reload();
    void showProfile(const AthleteSettings &profile);
    /// Applies change to the holder's profile on a worker; a failed save is shown.
    void apply(Change change, std::function<void()> onSaved = {});
    void apply(AthleteSettingsChanges changes) { apply(copyWithChange(std::move(changes))); }
    static Change copyWithChange(AthleteSettingsChanges changes);

    void showMaxHeartRateDialog();
    void showFtpDialog();
    void showWeightDialog();
    void showLthrDialog();
    void showVo2MaxDialog();
    void showFtpaDialog();
    void showSpeedUnitDialog();
    void updateSpeedUnit(SpeedUnit unit);
    void showResetHeartRateDialog();
    void showHeartRateZonesBottomSheet(const AthleteSettings &profile);
    void showPowerZonesBottomSheet(const AthleteSettings &profile);
    void showPaceZonesBottomSheet(const AthleteSettings &profile);
    void showTextDialog(const QString &title, const QString &placeholder, const QString &initial,
        std::function<void(const QString &)> onSave);

    std::shared_ptr<AthleteSettingsNotifier> m_holder;
    std::optional<AthleteSettings> m_profile;
    QObject *m_reads;
    bool m_readRunning = false;
    bool m_readAgain = false;
    QObject *m_saves;
    IosSettingsListTile *m_maxHeartRate = nullptr;
    IosSettingsListTile *m_ftp = nullptr;
    IosSettingsListTile *m_weight = nullptr;
    IosSettingsListTile *m_speedUnit = nullptr;
    IosSettingsListTile *m_ftpa = nullptr;
    IosSettingsListTile *m_lthr = nullptr;
    IosSettingsListTile *m_vo2max = nullptr;
};

/// The row texts of the compact page.
QString formatFtpa(std::optional<int64_t> seconds); // "4:30 /km", "Not set"
QString speedUnitDisplay(SpeedUnit unit); // "/km", "/mi"

} // namespace velmora
