#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "features/analytics/efficiency/efficiency_analysis.h"
#include "features/planning/workout_template.h"
#include "stores/settings/models/athlete_settings.h"
#include "stores/training/model/training_session.h"

#include <QColor>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

/// Loads the athlete's settings; runs on a worker. An empty value: nothing is stored.
using AthleteSettingsLoader = std::function<Result<std::optional<AthleteSettings>>()>;
/// Loads the optimal heart-rate band of a sport; runs on a worker.
using OptimalZoneLoader
    = std::function<Result<std::optional<OptimalZoneResult>>(const QString &sport)>;

/// The observable state of one open session view: the session, the time under the graph's
/// trackball, the trim range, lap colours, athlete settings and the optimal heart-rate zone.
/// The two loads run off the interface thread when the controller starts.
class TrainingSessionDetailsController : public QObject
{
    Q_OBJECT
public:
    static constexpr int kWideLayoutPx = 900;
    static constexpr int kExtraWideLayoutPx = 1920;

    TrainingSessionDetailsController(TrainingSession session,
        AthleteSettingsLoader settingsLoader = {}, OptimalZoneLoader zoneLoader = {},
        QObject *parent = nullptr);

    /// Runs the initialisation: lap colours, then the two loads in the background.
    void onInit();

    const TrainingSession &session() const { return *m_session; }
    /// The same session, shared: a view that keeps it takes this instead of a copy (the samples
    /// of a long session take milliseconds to copy).
    std::shared_ptr<const TrainingSession> sharedSession() const { return m_session; }
    void setSession(TrainingSession session);
    /// The same session with its samples, after a first screen shown from its rows: no
    /// sessionChanged (the view keeps what it built and adds the rest), the lap colours again.
    void fillSamples(TrainingSession session);
    std::optional<DateTime> currentTime() const { return m_currentTime; }
    std::optional<DateTime> trimStart() const { return m_trimStart; }
    std::optional<DateTime> trimEnd() const { return m_trimEnd; }
    void setTrimRange(std::optional<DateTime> start, std::optional<DateTime> end);
    const std::vector<QColor> &lapColors() const { return m_lapColors; }
    const std::optional<AthleteSettings> &athleteSettings() const { return m_athleteSettings; }
    void setAthleteSettings(std::optional<AthleteSettings> settings);
    bool isLoadingSettings() const { return m_isLoadingSettings; }
    QString settingsError() const { return m_settingsError; }
    const std::optional<OptimalZoneResult> &optimalZone() const { return m_optimalZone; }
    void setOptimalZone(std::optional<OptimalZoneResult> zone);
    bool isWideLayout() const { return m_isWideLayout; }
    bool isExtraWideLayout() const { return m_isExtraWideLayout; }
    bool hasAnySamples() const { return m_session->hasAnySamples(); }
    /// The planned workout whose chart the view shows; none hides it.
    const std::optional<TrainingSessionTemplate> &templateToShow() const
    {
        return m_templateToShow;
    }
    void setTemplateToShow(std::optional<TrainingSessionTemplate> t);

    void updateCurrentTime(std::optional<DateTime> time);
    void updateScreenSize(int widthPx);
    /// Trims are handled by the host view; the controller only announces the request.
    void handleTrim(const TrainingSession &session, const DateTime &start, const DateTime &end);

    /// One colour per lap of the session, cycling through the 18-colour palette.
    static std::vector<QColor> lapColorsFor(const TrainingSession &session);

Q_SIGNALS:
    void sessionChanged();
    void currentTimeChanged();
    void trimRangeChanged();
    void lapColorsChanged();
    void athleteSettingsChanged();
    void optimalZoneChanged();
    void layoutChanged();
    void templateToShowChanged();
    void trimRequested(const TrainingSession &session, const DateTime &start, const DateTime &end);

private:
    void initializeData();
    void loadAthleteSettings();
    void loadOptimalZone();

    std::shared_ptr<const TrainingSession> m_session;
    AthleteSettingsLoader m_settingsLoader;
    OptimalZoneLoader m_zoneLoader;
    std::optional<DateTime> m_currentTime;
    std::optional<DateTime> m_trimStart;
    std::optional<DateTime> m_trimEnd;
    std::vector<QColor> m_lapColors;
    std::optional<AthleteSettings> m_athleteSettings;
    bool m_isLoadingSettings = true;
    QString m_settingsError;
    std::optional<OptimalZoneResult> m_optimalZone;
    std::optional<TrainingSessionTemplate> m_templateToShow;
    bool m_isWideLayout = false;
    bool m_isExtraWideLayout = false;
    QObject *m_settingsContext;
    QObject *m_zoneContext;
};

} // namespace velmora
