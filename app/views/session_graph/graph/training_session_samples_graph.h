#pragma once

#include "models/widget_models/shared_enumerations.h"
#include "stores/settings/models/athlete_settings.h"
#include "views/session_graph/graph/session_graph_rules.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace velmora {

class ServiceRegistry;

namespace session_graph {
class SessionSampleChart;
}

/// The variable state of one samples graph: the variables its rows offer, the hidden ones,
/// the athlete settings and each variable's axis side.
class TrainingSessionSamplesGraphController : public QObject
{
    Q_OBJECT
public:
    explicit TrainingSessionSamplesGraphController(QObject *parent = nullptr);

    QStringList variables() const { return m_variables; }
    QStringList hiddenVariables() const { return m_hidden; }
    const std::optional<AthleteSettings> &athleteSettings() const { return m_athleteSettings; }
    const std::map<QString, YAxisSide> &variableAxisSides() const { return m_sides; }
    YAxisSide sideOf(const QString &key) const;

    /// The variables become the list, nothing hidden; a listed variable without a side is left.
    void initializeVariables(const QStringList &variables);
    void setVariableAxisSide(const QString &key, YAxisSide side);
    void toggleVariable(const QString &key);
    void setAthleteSettings(std::optional<AthleteSettings> settings);

Q_SIGNALS:
    void changed();

private:
    QStringList m_variables;
    QStringList m_hidden;
    std::optional<AthleteSettings> m_athleteSettings;
    std::map<QString, YAxisSide> m_sides;
};

/// The variables of rows: those the first row has a key for (every row has every key) with at
/// least one value, in key order.
QStringList samplesGraphVariables(const session_graph::ChartRows &rows);
/// The left axis's title: the first visible variable on the left, else "Left Axis"; the right
/// one likewise, else "Right Axis".
QString samplesGraphPrimaryTitle(const TrainingSessionSamplesGraphController &controller);
QString samplesGraphSecondaryTitle(const TrainingSessionSamplesGraphController &controller);

/// Rows shown as one chart with a left and a right axis, variable chips that switch each
/// variable and choose its side, and a statistics card. Registers its controller under
/// "samples_graph_<ms>" and removes it when it goes.
class TrainingSessionSamplesGraph : public QWidget
{
    Q_OBJECT
public:
    TrainingSessionSamplesGraph(std::shared_ptr<const session_graph::ChartRows> rows,
        std::optional<AthleteSettings> athleteSettings, QString title, DateTime startTime,
        DateTime endTime, ServiceRegistry *registry,
        std::map<QString, YAxisSide> initialAxisSides = {}, QWidget *parent = nullptr);
    ~TrainingSessionSamplesGraph() override;

    std::shared_ptr<TrainingSessionSamplesGraphController> controller() const
    {
        return m_controller;
    }
    QString registrationTag() const { return m_tag; }
    session_graph::SessionSampleChart *chart() const { return m_chart; }
    session_graph::Statistics statistics() const;
    QStringList chipLabels() const;

private:
    void rebuild();

    std::shared_ptr<const session_graph::ChartRows> m_rows;
    QString m_title;
    DateTime m_start;
    DateTime m_end;
    ServiceRegistry *m_registry;
    QString m_tag;
    std::shared_ptr<TrainingSessionSamplesGraphController> m_controller;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_chips = nullptr;
    QWidget *m_stats = nullptr;
    QWidget *m_chartHost = nullptr;
    QPointer<session_graph::SessionSampleChart> m_chart;
};

/// The detail window's content: the samples graph of a selection, starting with the sides the
/// multi-value graph had.
class SamplesGraphWrapper : public QWidget
{
    Q_OBJECT
public:
    SamplesGraphWrapper(std::shared_ptr<const session_graph::ChartRows> rows,
        std::optional<AthleteSettings> athleteSettings, QString title, DateTime startTime,
        DateTime endTime, std::map<QString, YAxisSide> initialAxisSides, ServiceRegistry *registry,
        QWidget *parent = nullptr);

    TrainingSessionSamplesGraph *graph() const { return m_graph; }

private:
    TrainingSessionSamplesGraph *m_graph;
};

} // namespace velmora
