#pragma once

#include "core/foundation/common/paced_turns.h"
#include "core/foundation/types/result.h"
#include "features/sleep/domain/models/sleep.h"

#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QHBoxLayout;
class QScrollArea;

namespace velmora {

class SleepChartsController;
class SleepHypnogramChart;
class SleepMetricStatisticsTable;
class SleepMultiTypeChart;
class VelmoraDatabase;

/// One night in full: the hypnogram header, the title and compact metrics, the statistics table
/// and a chart per sample kind, all sharing the page's charts controller (the one under
/// "sleep_charts", see sleepChartsControllerFrom).
class SleepDetails : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 400;
    static constexpr int kContentMaxWidth = 900;

    SleepDetails(
        Sleep sleep, std::shared_ptr<SleepChartsController> charts, QWidget *parent = nullptr);

    const Sleep &sleep() const { return m_sleep; }
    /// The charts are still to be built, one a turn of the event loop; built() follows.
    bool isBuilding() const { return !m_laterParts->empty(); }
    /// Null when the night has no stages.
    SleepHypnogramChart *hypnogramChart() const { return m_hypnogram; }
    SleepMetricStatisticsTable *statisticsTable() const { return m_statistics; }
    const std::vector<SleepMultiTypeChart *> &sampleCharts() const { return m_sampleCharts; }
    /// "STATISTICS", "HEART RATE", … in page order.
    QStringList sectionHeadings() const { return m_headings; }
    /// The compact metrics in page order, "<label>=<value>" each.
    QStringList metricTexts() const { return m_metrics; }
    QString titleText() const;
    QWidget *content() const { return m_content; }
    QScrollArea *scrollArea() const { return m_scroll; }

Q_SIGNALS:
    /// The last chart is built.
    void built();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    /// The page in the look of the moment; a page made before goes.
    void build();
    void followWidthClass();

    Sleep m_sleep;
    std::shared_ptr<SleepChartsController> m_charts;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QHBoxLayout *m_centre = nullptr;
    SleepHypnogramChart *m_hypnogram = nullptr;
    SleepMetricStatisticsTable *m_statistics = nullptr;
    std::vector<SleepMultiTypeChart *> m_sampleCharts;
    QStringList m_headings;
    QStringList m_metrics;
    QString m_title;
    // The sample charts, below the first screen.
    PartsByTurn *m_laterParts = new PartsByTurn([this] { Q_EMIT built(); }, this);
};

/// The night looked up by its id (and integration, when given) on a worker, then shown; a
/// loading, not-found or error state meanwhile. A result for a closed view is dropped.
class SleepDetailsViewWithQuery : public QWidget
{
    Q_OBJECT
public:
    enum class State { loading, notFound, failed, loaded };
    using Lookup = std::function<Result<std::optional<Sleep>>()>;

    SleepDetailsViewWithQuery(QString sleepId, std::optional<QString> integration,
        std::shared_ptr<VelmoraDatabase> database, std::shared_ptr<SleepChartsController> charts,
        QWidget *parent = nullptr);

    State state() const { return m_state; }
    QString sleepId() const { return m_sleepId; }
    /// The texts of the shown state, top to bottom.
    QStringList stateTexts() const;
    SleepDetails *details() const;
    /// Starts the lookup again (the error state's "Retry").
    void retry();

Q_SIGNALS:
    void stateChanged(State state);

private:
    void start();
    void showState(QWidget *content, State state);
    void showBuiltPage();

    QString m_sleepId;
    std::optional<QString> m_integration;
    std::shared_ptr<VelmoraDatabase> m_database;
    std::shared_ptr<SleepChartsController> m_charts;
    State m_state = State::loading;
    QWidget *m_current = nullptr;
    SleepDetails *m_built = nullptr; // built hidden in one turn, shown in the next
    PartsByTurn *m_turns = new PartsByTurn({}, this);
};

} // namespace velmora
