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

/// "POWER CURVE" of the session against its sport's all-time, 90-day and previous-season curves.
class SessionPowerCurveSection : public QWidget
{
    Q_OBJECT
public:
    SessionPowerCurveSection(QString sessionId, QString sportType, double weightKg,
        const SessionSectionServices &services, QWidget *parent = nullptr);
    bool isLoading() const { return !m_data; }
    void setShowPerKg(bool perKg);
    PowerCurveChart *chart() const { return m_chart; }
    QStringList pillTexts() const { return m_pills; }

Q_SIGNALS:
    void loaded();

private:
    void showData();

    double m_weightKg;
    bool m_perKg = false;
    std::optional<std::pair<PowerCurveSummary, PowerCurveComparisonResult>> m_data;
    PowerCurveChart *m_chart = nullptr;
    QStringList m_pills;
    QVBoxLayout *m_layout;
};

} // namespace velmora::session_details
