/*
 * Holds the state that an open session view observes and announces changes to it through separate
 * signals. onInit() works out the lap colours and then starts the settings and zone loads, whose
 * results arrive through the same setters that outside callers use. The session is an immutable
 * shared object that is replaced as a whole, so a holder of an earlier pointer keeps reading
 * unchanged data.
 */
#include "views/session_graph/controller/training_session_details_controller.h"

#include "core/foundation/common/run_in_background.h"

#include <array>
#include <utility>

namespace velmora {

namespace {

constexpr std::array<QRgb, 18> kLapPalette = {0xFF2196F3, 0xFF4CAF50, 0xFFFF9800, 0xFF9C27B0,
    0xFFF44336, 0xFF00BCD4, 0xFFFFEB3B, 0xFF795548, 0xFF3F51B5, 0xFF8BC34A, 0xFFFF5722, 0xFF673AB7,
    0xFF009688, 0xFFE91E63, 0xFFCDDC39, 0xFF607D8B, 0xFF03A9F4, 0xFFFFC107};

} // namespace

TrainingSessionDetailsController::TrainingSessionDetailsController(TrainingSession session,
    AthleteSettingsLoader settingsLoader, OptimalZoneLoader zoneLoader, QObject *parent)
    : QObject(parent), m_session(std::make_shared<const TrainingSession>(std::move(session))),
      m_settingsLoader(std::move(settingsLoader)), m_zoneLoader(std::move(zoneLoader)),
      m_settingsContext(new QObject(this)), m_zoneContext(new QObject(this))
{
}

void TrainingSessionDetailsController::onInit()
{
    initializeData();
    loadAthleteSettings();
    loadOptimalZone();
}

std::vector<QColor> TrainingSessionDetailsController::lapColorsFor(const TrainingSession &session)
{
    std::vector<QColor> colors;
    const size_t laps = session.getLaps().size();
    colors.reserve(laps);
    // The index wraps at the end of the palette: lap index 17 takes the last entry, and index 18
    // starts again with the first.
    for (size_t i = 0; i < laps; ++i)
        colors.emplace_back(QColor::fromRgba(kLapPalette[i % kLapPalette.size()]));
    return colors;
}

void TrainingSessionDetailsController::initializeData()
{
    m_lapColors = lapColorsFor(*m_session);
    Q_EMIT lapColorsChanged();
}

// Replacing the pointer can end the life of the old session, so a reference taken from session()
// must not be kept across this call; sharedSession() is for that. A slot connected directly to
// sessionChanged still reads the old lap colours, because these are recomputed afterwards and
// announced by lapColorsChanged.
void TrainingSessionDetailsController::setSession(TrainingSession session)
{
    m_session = std::make_shared<const TrainingSession>(std::move(session));
    Q_EMIT sessionChanged();
    initializeData();
}

void TrainingSessionDetailsController::fillSamples(TrainingSession session)
{
    m_session = std::make_shared<const TrainingSession>(std::move(session));
    initializeData();
}

void TrainingSessionDetailsController::setTrimRange(
    std::optional<DateTime> start, std::optional<DateTime> end)
{
    m_trimStart = start;
    m_trimEnd = end;
    Q_EMIT trimRangeChanged();
}

void TrainingSessionDetailsController::setAthleteSettings(std::optional<AthleteSettings> settings)
{
    m_athleteSettings = std::move(settings);
    Q_EMIT athleteSettingsChanged();
}

void TrainingSessionDetailsController::setOptimalZone(std::optional<OptimalZoneResult> zone)
{
    m_optimalZone = std::move(zone);
    Q_EMIT optimalZoneChanged();
}

void TrainingSessionDetailsController::updateCurrentTime(std::optional<DateTime> time)
{
    // Equal means both empty or both set to the same moment. The has_value() comparison comes
    // first, so m_currentTime is dereferenced only when it holds a value.
    const bool same = m_currentTime.has_value() == time.has_value()
        && (!time || m_currentTime->isAtSameMomentAs(*time));
    if (same)
        return;
    m_currentTime = time;
    Q_EMIT currentTimeChanged();
}

void TrainingSessionDetailsController::updateScreenSize(int widthPx)
{
    // Both limits are exclusive: 900 px is not wide but 901 is, and 1920 px is wide without being
    // extra wide. The signal goes out only when a flag flips, so a resize from 1000 to 1100 px
    // stays silent.
    const bool wide = widthPx > kWideLayoutPx;
    const bool extraWide = widthPx > kExtraWideLayoutPx;
    if (wide == m_isWideLayout && extraWide == m_isExtraWideLayout)
        return;
    m_isWideLayout = wide;
    m_isExtraWideLayout = extraWide;
    Q_EMIT layoutChanged();
}

void TrainingSessionDetailsController::handleTrim(
    const TrainingSession &session, const DateTime &start, const DateTime &end)
{
    Q_EMIT trimRequested(session, start, end);
}

void TrainingSessionDetailsController::loadAthleteSettings()
{
    // Without a loader the defaults are set at once, so athleteSettingsChanged is emitted before
    // this call returns.
    if (!m_settingsLoader) {
        m_isLoadingSettings = false;
        setAthleteSettings(AthleteSettings::defaultSettings());
        return;
    }
    m_isLoadingSettings = true;
    runInBackground(m_settingsContext, m_settingsLoader,
        [this](const Result<std::optional<AthleteSettings>> &result) {
            // The loading flag and the error text are updated before setAthleteSettings(), because
            // its signal is the only one sent here and a slot that reads them must find the final
            // values.
            m_isLoadingSettings = false;
            if (result.isFailure()) {
                m_settingsError
                    = QStringLiteral("Failed to load athlete settings: ") + result.error().message;
                setAthleteSettings(AthleteSettings::defaultSettings());
                return;
            }
            m_settingsError.clear();
            setAthleteSettings(
                result.value() ? *result.value() : AthleteSettings::defaultSettings());
        });
}

void TrainingSessionDetailsController::loadOptimalZone()
{
    if (!m_zoneLoader)
        return;
    // The sport and the loader are copied before the work starts, so the background call does not
    // read m_session, which setSession() may replace in the meantime.
    const QString sport = m_session->sessionType();
    runInBackground(
        m_zoneContext, [loader = m_zoneLoader, sport] { return loader(sport); },
        [this](const Result<std::optional<OptimalZoneResult>> &result) {
            // The zone is a hint: a failed lookup leaves it out.
            if (result.isSuccess())
                setOptimalZone(result.value());
        });
}

void TrainingSessionDetailsController::setTemplateToShow(std::optional<TrainingSessionTemplate> t)
{
    m_templateToShow = std::move(t);
    Q_EMIT templateToShowChanged();
}

} // namespace velmora

#include "moc_training_session_details_controller.cpp"
