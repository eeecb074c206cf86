#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/value.h"

#include <QObject>
#include <QRgb>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace velmora {

enum class SleepXAxisDisplayMode { timeFromStart, timeOfDay };
enum class SleepGraphYAxisSide { left, right };
QString sleepXAxisDisplayModeText(SleepXAxisDisplayMode mode);
QString sleepGraphYAxisSideText(SleepGraphYAxisSide side);

/// One point of the multi-night graph. x is whole seconds from the night's start in
/// timeFromStart mode, and epoch milliseconds of the placed clock time in timeOfDay mode.
struct SleepGraphPoint
{
    int64_t x = 0;
    double value = 0;
    std::optional<DateTime> originalTimestamp; // only a night's own points
    bool operator==(const SleepGraphPoint &) const = default;
};

enum class SleepGraphSeriesKind { smoothCurve, stepLine, straightLine };

struct SleepGraphSeries
{
    SleepGraphSeriesKind kind = SleepGraphSeriesKind::smoothCurve;
    std::vector<SleepGraphPoint> points;
    QString yAxisName; // "primaryYAxis" or "secondaryYAxis"
    QString name;
    QString legendText;
    QRgb color = 0;
    double width = 2.0;
    double opacity = 1.0;
    std::vector<double> dashes; // empty: solid
};

/// The state behind the multi-night sleep graph: the nights (domain-prefixed maps with their
/// sample maps), the offered and chosen variables, axis sides, the time-axis mode, the display
/// switches, the highlighted night and the series, computed once per change. A hypnogram map
/// holds phase names ("deep", "light", "rem", "awake") or the graph's phase codes 1 to 4.
class SleepMultiSessionGraphProvider : public QObject
{
    Q_OBJECT
public:
    static const QStringList &variables(); // "hr", "hrv", "breathing", "hypnogram"
    static QRgb variableColor(const QString &variable);
    static const std::vector<QRgb> &defaultColorPalette();

    explicit SleepMultiSessionGraphProvider(QObject *parent = nullptr);

    void initialize(const std::vector<ValueMap> &sessions,
        const std::optional<std::map<QString, QRgb>> &colors);
    void setHoveredSessionId(const std::optional<QString> &id);
    void clearHoverState();
    void toggleVariable(const QString &variable);
    void setVariableAxisSide(const QString &variable, SleepGraphYAxisSide side);
    void setXAxisMode(SleepXAxisDisplayMode mode);
    void toggleShowAverages();
    void toggleShowIndividualAverages();
    void toggleHideIndividualSessions();

    const std::vector<ValueMap> &sessions() const { return m_sessions; }
    bool isInitialized() const { return m_initialized; }
    bool isLoading() const { return m_loading; }
    SleepXAxisDisplayMode xAxisMode() const { return m_xAxisMode; }
    const QStringList &availableVariables() const { return m_available; }
    const QStringList &chipVariables() const { return m_chips; }
    const QStringList &selectedVariables() const { return m_selected; }
    const std::map<QString, SleepGraphYAxisSide> &variableAxisSides() const { return m_sides; }
    bool showAverages() const { return m_showAverages; }
    bool showIndividualAverages() const { return m_showIndividualAverages; }
    bool hideIndividualSessions() const { return m_hideIndividual; }
    const std::optional<QString> &hoveredSessionId() const { return m_hovered; }
    const std::map<QString, DateTime> &earliestTimestamps() const { return m_earliest; }
    const std::vector<QRgb> &resolvedSessionColors() const { return m_resolvedColors; }
    const std::vector<SleepGraphSeries> &chartSeries() const { return m_series; }
    /// How many times the series were computed; views read them, never recompute.
    int seriesGenerations() const { return m_generations; }

    // Rules of one night map, public for the view and the tests.
    static std::optional<QString> sessionIdOf(const ValueMap &session);
    static std::optional<QString> integrationOf(const ValueMap &session);
    /// A sample map's key: decimal epoch milliseconds (local time) or an ISO-8601 date-time.
    static std::optional<DateTime> parseSampleTimestamp(const QString &key);
    static std::optional<double> normalizeSampleValue(double value, const QString &variable);
    std::vector<SleepGraphPoint> pointsFor(const ValueMap &session, const QString &variable,
        const QString &integration, const QString &sessionKey) const;

Q_SIGNALS:
    void changed();

private:
    void processDataAfterUpdate();
    void updateAvailableChipVariables();
    void calculateEarliestTimestamps();
    void initializeSelectedVariablesIfNeeded();
    void resolveSessionColors();
    void generateAndSetChartSeries();
    std::vector<SleepGraphPoint> averageSeriesData(const QString &variable) const;
    QString sessionKey(const ValueMap &session, size_t position) const;
    QString seriesLabel(
        const ValueMap &session, const QString &integration, const QString &variable) const;
    void regenerate();

    std::vector<ValueMap> m_sessions;
    std::optional<std::map<QString, QRgb>> m_colors;
    QStringList m_previousIds;
    std::optional<std::map<QString, QRgb>> m_previousColors;
    bool m_initialized = false;
    QStringList m_selected;
    QStringList m_available;
    QStringList m_chips;
    std::map<QString, SleepGraphYAxisSide> m_sides;
    SleepXAxisDisplayMode m_xAxisMode = SleepXAxisDisplayMode::timeFromStart;
    bool m_showAverages = false;
    bool m_showIndividualAverages = false;
    bool m_hideIndividual = false;
    std::optional<QString> m_hovered;
    std::map<QString, DateTime> m_earliest;
    std::vector<QRgb> m_resolvedColors;
    std::vector<SleepGraphSeries> m_series;
    bool m_loading = true;
    int m_generations = 0;
};

// ---- What the view shows of it ----

struct SleepGraphValueRange
{
    double min = 0;
    double max = 100;
    bool operator==(const SleepGraphValueRange &) const = default;
};
/// min − 10 % of the spread (raised to 0 when the values are not negative) to max + 10 %;
/// 0 to 100 without values.
SleepGraphValueRange sleepGraphValueRange(const std::vector<SleepGraphSeries> &series);
/// "01:02:03" for 3723 seconds; the hours are not wrapped at 24.
QString sleepGraphElapsedLabel(int64_t seconds);
/// "Deep" 1, "Light" 2, "REM" 3, "Awake" 4, nothing at other values.
QString sleepGraphPhaseAxisLabel(double value);
/// The trackball's lines at an x: the header, the sample time line in timeFromStart mode, then
/// "<series name>: <value>" per series that has a point there.
QStringList sleepGraphTooltipLines(
    const std::vector<SleepGraphSeries> &series, int64_t x, SleepXAxisDisplayMode mode);
/// "Hr", "Hrv", "Breathing", "Hypnogram".
QString sleepGraphVariableTitle(const QString &variable);

} // namespace velmora
