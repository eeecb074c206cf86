#pragma once

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/snackbar_type.h"
#include "stores/settings/models/athlete_settings.h"
#include "views/athlete_settings/athlete/athlete_settings_rules.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class AthleteSettingsNotifier;

/// The texts of the wide athlete page, read into a profile in one step.
struct AthleteSettingsFields
{
    QString maxHeartRate, ftp, weight, ftpa, lthr, vo2max;
    std::vector<ZoneRowTexts> heartRateRows, paceRows, powerRows;
    SpeedUnit speedUnit = SpeedUnit::meters;
    std::optional<QString> acuteLoadMetric, chronicLoadMetric;
};

/// The page's fields applied to a profile: zones, thresholds, unit and load metrics replaced,
/// the per-sport zone sets, the onboarding flag and the version fields kept. Fails with the
/// first unreadable field; a malformed FTPa, LTHR or VO2 max clears that value.
Result<AthleteSettings> applyAthleteSettingsFields(
    const AthleteSettings &profile, const AthleteSettingsFields &fields);

/// The texts a profile shows on the wide page (default pace and power rows for empty lists).
AthleteSettingsFields athleteSettingsFieldsOf(const AthleteSettings &profile);

/// State of the wide athlete page: the field texts and zone rows, loaded from and saved through
/// the one athlete settings holder on workers. A change the holder announces from elsewhere (the
/// compact page, an import) loads the fields again.
class AthleteSettingsController : public QObject, public LifecycleService
{
    Q_OBJECT

public:
    explicit AthleteSettingsController(
        std::shared_ptr<AthleteSettingsNotifier> holder, QObject *parent = nullptr);

    /// Starts the load and follows the holder.
    void onInit();
    void onClose() override;
    void onStart() override { onInit(); }

    void loadSettings();
    void saveSettings();
    void setSpeedUnit(SpeedUnit unit);

    void addNewZone();
    void removeZone(int index);
    void addNewPaceZone();
    void removePaceZone(int index);
    void addNewPowerZone();
    void removePowerZone(int index);
    bool canCalculateZones() const;
    bool canCalculatePowerZones() const;
    void calculateAutomaticZones();
    void calculateAutomaticPowerZones();

    /// The profile as last loaded or saved by the page; none before the first load.
    const std::optional<AthleteSettings> &settings() const { return m_settings; }
    const AthleteSettingsFields &fields() const { return m_fields; }
    SpeedUnit speedUnit() const { return m_fields.speedUnit; }
    bool isSaving() const { return m_saveRunning || m_unitSaveRunning; }

    void setMaxHeartRateText(const QString &text);
    void setFtpText(const QString &text);
    void setWeightText(const QString &text);
    void setFtpaText(const QString &text) { m_fields.ftpa = text; }
    void setLthrText(const QString &text) { m_fields.lthr = text; }
    void setVo2maxText(const QString &text) { m_fields.vo2max = text; }
    enum class ZoneKind { heartRate, pace, power };
    void setRowText(ZoneKind kind, int index, int column, const QString &text);
    /// After a change of language: the zones' default names read in the new one.
    void showDefaultZoneNames();
    /// After a change of language: the decimal fields (weight, VO2 max, power bounds) written
    /// with its decimal mark, their digits as typed, saved or not, and "No limit" in its words.
    /// The view rewrites its fields.
    void showDecimalMarks();
    void setLoadMetrics(std::optional<QString> acute, std::optional<QString> chronic);

Q_SIGNALS:
    /// Every text was replaced (a load): the view refills its fields.
    void fieldsReset();
    /// The zone rows or the calculate buttons changed (the Part's refresh).
    void updated();
    void speedUnitChanged();
    /// A message for the person (the view shows it as a toast).
    void notice(const QString &title, const QString &message, SnackbarType type);

private:
    std::vector<ZoneRowTexts> &rows(ZoneKind kind);
    void load(bool reportFailure);
    void applyProfile(const AthleteSettings &profile);
    /// After a refused save: the fields show the profile the holder (and its file) has.
    void showStored();
    void onHolderChanged();

    std::shared_ptr<AthleteSettingsNotifier> m_holder;
    std::optional<AthleteSettings> m_settings;
    AthleteSettingsFields m_fields;
    bool m_loadRunning = false;
    std::optional<bool>
        m_loadAgain; // another load was asked for while one ran; report its failure?
    bool m_saveRunning = false;
    bool m_unitSaveRunning = false;
    bool m_following = false;
    // Separate streams: a unit change must not drop the answer of a full save or a load.
    QObject *m_loads;
    QObject *m_saves;
    QObject *m_unitSaves;
};

} // namespace velmora
