#pragma once

#include "features/sleep/domain/models/sleep.h"
#include "views/sleep/widgets/sleep_view_rules.h"

#include <QStringList>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>

class QLineSeries;
class QVBoxLayout;

namespace velmora {

class SleepChartView;
class SleepChartsController;

/// One night's heart rate, HRV or breathing rate over the night, each with a dashed line at its
/// mean and a strip of the means above; a chip per variable when there are several.
class SleepMultiTypeChart : public QWidget
{
    Q_OBJECT
public:
    SleepMultiTypeChart(const Sleep &sleep, QString chartId,
        std::shared_ptr<SleepChartsController> controller, QStringList variables,
        QWidget *parent = nullptr);

    QStringList availableVariables() const { return m_available; }
    QStringList shownVariables() const;
    const QStringList &hiddenVariables() const { return m_hidden; }
    void setVariableHidden(const QString &key, bool hidden);
    /// The means strip's entries, "<label> avg: <mean>" each; empty without one.
    QStringList meanTexts() const { return m_meanTexts; }
    /// Null when the night has no sample at all.
    SleepChartView *chartView() const { return m_chart; }
    /// Series by name ("hr", "hr_avg", …).
    QLineSeries *series(const QString &name) const;
    QStringList seriesNames() const;
    /// The rows a variable's line was built from, before thinning.
    const std::vector<SleepChartRow> &rowsOf(const QString &key) const;

private:
    void build();

    QString m_chartId;
    std::shared_ptr<SleepChartsController> m_controller;
    QStringList m_variables;
    QStringList m_available;
    QStringList m_hidden;
    std::map<QString, std::vector<SleepChartRow>> m_rows;
    bool m_anySample = false;
    std::optional<DateTime> m_firstInstant;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    SleepChartView *m_chart = nullptr;
    QStringList m_meanTexts;
    std::map<QString, QLineSeries *> m_series;
};

} // namespace velmora
