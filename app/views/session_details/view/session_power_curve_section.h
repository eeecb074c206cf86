#pragma once

#include "features/analytics/power_curve/power_curve_cp_model.h"
#include "views/session_graph/graph/power_curve_chart.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <utility>

class QVBoxLayout;

namespace velmora {
struct SessionSectionServices;
}

namespace velmora::session_details {

using velmora::PowerCurveChart;

/// The comparison curves of the session's sport, read from the moment the session is asked for
/// by id, beside the session's own read (they need only the sport, read alone), for the power
/// curve section the page builds once the session is there.
class PowerCurvesAhead final : public QObject
{
    Q_OBJECT
public:
    PowerCurvesAhead(
        const QString &sessionId, const SessionSectionServices &services, QObject *parent);
    bool isDone() const { return m_done; }
    /// The curves read for sport (normalised); none while they are read, when the read failed or
    /// when they were read for another sport.
    const PowerCurveComparisonResult *curvesFor(const QString &sport) const;

Q_SIGNALS:
    void done();

private:
    QString m_sport;
    std::optional<PowerCurveComparisonResult> m_curves;
    bool m_done = false;
};

/// "POWER CURVE" of the session against its sport's all-time, 90-day and previous-season curves.
class SessionPowerCurveSection : public QWidget
{
    Q_OBJECT
public:
    /// ahead, when given, holds the comparison curves read ahead for the session; the section
    /// reads its own when they are for another sport or failed.
    SessionPowerCurveSection(QString sessionId, QString sportType, double weightKg,
        const SessionSectionServices &services, QWidget *parent = nullptr,
        PowerCurvesAhead *ahead = nullptr);
    bool isLoading() const { return !m_data; }
    void setShowPerKg(bool perKg);
    PowerCurveChart *chart() const { return m_chart; }
    QStringList pillTexts() const { return m_pills; }

Q_SIGNALS:
    void loaded();

private:
    void readComparison(const SessionSectionServices &services);
    void showWhenRead();
    void showData();

    QString m_sport;
    std::optional<PowerCurveSummary> m_session;
    std::optional<PowerCurveComparisonResult> m_comparison;
    // The comparison's read has a stream of its own beside the session curve's.
    QObject *m_comparisonReads = nullptr;
    double m_weightKg;
    bool m_perKg = false;
    std::optional<std::pair<PowerCurveSummary, PowerCurveComparisonResult>> m_data;
    PowerCurveChart *m_chart = nullptr;
    QStringList m_pills;
    QVBoxLayout *m_layout;
};

} // namespace velmora::session_details
