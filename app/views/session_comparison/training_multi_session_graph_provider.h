#pragma once

#include "views/session_comparison/multi_session_graph_series.h"

#include <QObject>
#include <QPointF>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class BackgroundWork;

/// The hover line of one comparison chart.
class MultiSessionTrackball
{
public:
    virtual ~MultiSessionTrackball() = default;
    virtual void showAtPixel(const QPointF &positionPx) = 0;
    virtual void hide() = 0;
};

/// Converts a point of one drawn series (its own axes) to the chart view's pixels.
class MultiSessionSeriesController
{
public:
    virtual ~MultiSessionSeriesController() = default;
    virtual std::optional<QPointF> pointToPixel(double x, double y) = 0;
};

/// What the comparison graph draws: the workbench's sessions, the selected variables and their
/// sides, the x mode, layout, averages, colours, earliest times, session scripts and the built
/// series. The workbench calls initialize on every build; the series are built on a worker and
/// only the newest generation's answer lands.
class TrainingMultiSessionGraphProvider : public QObject
{
    Q_OBJECT
public:
    static inline const QString kSingleTrackballKey = QStringLiteral("multi_session_graph");

    /// Without a script runner there are no session scripts.
    explicit TrainingMultiSessionGraphProvider(
        std::shared_ptr<SessionScriptRunner> scripts = nullptr, BackgroundWork *work = nullptr,
        QObject *parent = nullptr);
    ~TrainingMultiSessionGraphProvider() override;

    void initialize(std::vector<ValueMap> sessions, std::map<QString, QColor> colors);

    void toggleShowAverages();
    void toggleMultipleGraphs();
    void toggleVariable(const QString &variable);
    void setVariableAxisSide(const QString &variable, TrainingGraphYAxisSide side);
    void setXAxisMode(TrainingGraphXAxisDisplayMode mode);
    /// A new list of session script names (the script store's change stream).
    void setSessionScripts(QStringList names);
    /// The series named again in the interface's language ("Cycling 1 - Hr"), after a switch.
    void renameSeries();

    void registerChartController(
        const QString &seriesKey, std::shared_ptr<MultiSessionSeriesController> controller);
    /// The single chart's trackball under kSingleTrackballKey; each chart of the
    /// multiple-charts layout under trackballKeyFor(variable).
    void registerTrackball(const QString &key, std::shared_ptr<MultiSessionTrackball> trackball);
    static QString trackballKeyFor(const QString &variable);
    /// Shows the trackball at the point of the session nearest in time (under 10 s), on the
    /// chart and with the series controller of the series found; true when shown.
    bool showTrackballAtTimestamp(const QString &sessionId, const DateTime &time);
    void hideTrackball();
    void dispose();

    const std::vector<ValueMap> &sessions() const { return m_sessions; }
    const QStringList &selectedVariables() const { return m_selected; }
    const QStringList &availableChipVariables() const { return m_chipVariables; }
    const QStringList &availableVariables() const { return m_availableVariables; }
    const QStringList &sessionScripts() const { return m_sessionScripts; }
    TrainingGraphXAxisDisplayMode xAxisMode() const { return m_mode; }
    const std::map<QString, TrainingGraphYAxisSide> &variableAxisSides() const { return m_sides; }
    TrainingGraphYAxisSide sideOf(const QString &variable) const;
    bool showAverages() const { return m_showAverages; }
    bool showMultipleGraphs() const { return m_showMultipleGraphs; }
    const std::map<QString, DateTime> &earliestTimestamps() const { return m_earliest; }
    const std::vector<QColor> &sessionColors() const { return m_sessionColors; }
    const std::map<QString, QColor> &variableColors() const { return m_variableColors; }
    const std::vector<MultiSessionSeries> &chartSeries() const { return m_chartSeries; }
    const std::vector<std::pair<QString, std::vector<MultiSessionSeries>>> &seriesByVariable() const
    {
        return m_seriesByVariable;
    }
    bool isLoading() const { return m_isLoading; }
    bool isInitialized() const { return m_isInitialized; }
    /// How often the data were processed (earliest times, chips, colours) and how many series
    /// generations landed.
    int processingRuns() const { return m_processingRuns; }
    int generationsLanded() const { return m_generationsLanded; }

Q_SIGNALS:
    /// After the current frame, once per burst of changes.
    void changed();

private:
    void processData();
    void updateAvailableChipVariables();
    void generateSeries();
    void notifyLater();

    std::shared_ptr<SessionScriptRunner> m_scriptRunner;
    BackgroundWork *m_work;
    QObject *m_scriptContext;
    QStringList m_selected;
    QStringList m_chipVariables;
    QStringList m_availableVariables;
    std::vector<QColor> m_sessionColors;
    std::optional<std::map<QString, QColor>> m_sessionColorMap;
    TrainingGraphXAxisDisplayMode m_mode = TrainingGraphXAxisDisplayMode::timeFromStart;
    std::map<QString, TrainingGraphYAxisSide> m_sides;
    bool m_showAverages = false;
    bool m_showMultipleGraphs = false;
    std::map<QString, DateTime> m_earliest;
    std::vector<std::pair<QString, std::vector<MultiSessionSeries>>> m_seriesByVariable;
    std::vector<ValueMap> m_sessions;
    std::map<QString, QColor> m_variableColors;
    QStringList m_sessionScripts;
    std::vector<MultiSessionSeries> m_chartSeries;
    bool m_isLoading = true;
    bool m_isInitialized = false;
    bool m_disposed = false;
    bool m_notifyQueued = false;
    bool m_earliestPending = false;
    QStringList m_lastSessionIds;
    std::optional<std::map<QString, QColor>> m_lastSessionColorMap;
    std::map<QString, std::shared_ptr<MultiSessionTrackball>> m_trackballs;
    std::vector<std::pair<QString, std::shared_ptr<MultiSessionSeriesController>>>
        m_chartControllers;
    int m_processingRuns = 0;
    int m_generationsLanded = 0;
};

} // namespace velmora
