#include "views/session_details/view/session_power_curve_section.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/types/clock.h"
#include "features/analytics/power_curve/power_curve_repository.h"
#include "kit/query_pickers/input/column_selector.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "stores/database/velmora_database.h"
#include "views/session_details/view/session_details_parts.h"
#include "views/session_details/view/session_section_services.h"
#include "views/session_details/view/session_section_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace velmora::session_details {

using namespace style;

SessionPowerCurveSection::SessionPowerCurveSection(QString sessionId, QString sportType,
    double weightKg, const SessionSectionServices &services, QWidget *parent)
    : QWidget(parent), m_weightKg(weightKg)
{
    setObjectName(QStringLiteral("section_power_curve"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(loadingIcon(this));
    auto database = services.database;
    runInBackground(
        this,
        [database, sessionId, sportType]()
            -> std::optional<std::pair<PowerCurveSummary, PowerCurveComparisonResult>> {
            if (!database)
                return std::nullopt;
            PowerCurveRepository repository(*database);
            const QString sport = normalizePowerCurveSportType(sportType);
            auto session = repository.getSessionCurve(sessionId, sport);
            auto comparison = repository.getComparisonCurves(sport, Clock::system());
            if (session.isFailure() || comparison.isFailure())
                return std::nullopt;
            return std::pair {session.value(), comparison.value()};
        },
        [this](std::optional<std::pair<PowerCurveSummary, PowerCurveComparisonResult>> data) {
            // A failed load stays on the spinner.
            if (!data)
                return;
            m_data = std::move(data);
            showData();
            Q_EMIT loaded();
        });
}

void SessionPowerCurveSection::setShowPerKg(bool perKg)
{
    if (m_perKg == perKg)
        return;
    m_perKg = perKg;
    if (m_data)
        showData();
}

void SessionPowerCurveSection::showData()
{
    while (auto *item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_chart = nullptr;
    m_pills.clear();
    const auto &[session, comparison] = *m_data;
    if (session.points.empty()) {
        setFixedHeight(0);
        return;
    }
    m_layout->setSpacing(12);
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(sectionTitle(QStringLiteral("POWER CURVE"), header));
    row->addStretch();
    auto *watts = new VelmoraOutlinedButton(
        QStringLiteral("W"), [this] { setShowPerKg(false); }, header);
    watts->setObjectName(QStringLiteral("power_unit_w"));
    auto *perKg = new VelmoraOutlinedButton(
        QStringLiteral("W/kg"), [this] { setShowPerKg(true); }, header);
    perKg->setObjectName(QStringLiteral("power_unit_wkg"));
    row->addWidget(watts);
    row->addWidget(perKg);
    m_layout->addWidget(header);
    auto *pills = new QWidget(this);
    auto *wrap = new WrapLayout(pills, 12);
    auto whole = [](std::optional<double> v, const QString &unit) {
        return v ? QString::number(std::llround(*v)) + QLatin1Char(' ') + unit
                 : QStringLiteral("—");
    };
    const QString eftp = whole(session.eftp, QStringLiteral("W"));
    const QString cp = whole(
        session.model ? std::optional(session.model->cp) : std::nullopt, QStringLiteral("W"));
    const QString wPrime = whole(
        session.model ? std::optional(session.model->wPrime) : std::nullopt, QStringLiteral("J"));
    for (const auto &[name, value] : {std::pair {QStringLiteral("eFTP"), eftp},
             std::pair {QStringLiteral("CP"), cp}, std::pair {QStringLiteral("W'"), wPrime}}) {
        m_pills << name + QStringLiteral(": ") + value;
        auto *pill
            = label(name + QStringLiteral(": <b>") + value + QStringLiteral("</b>"), pills, 12);
        wrap->addWidget(pill);
    }
    m_layout->addWidget(pills);
    std::vector<PowerCurveChart::Series> series {
        {QStringLiteral("Session"), QColor(0x2563EB), session.points, QColor(0x60A5FA)},
        {QStringLiteral("All-Time"), QColor(0x607D8B), comparison.allTime.points},
        {QStringLiteral("Last 90d"), QColor(0xFF9800), comparison.last90Days.points},
        {QStringLiteral("Prev Season"), QColor(0x4CAF50), comparison.previousYear.points},
    };
    m_chart = new PowerCurveChart(std::move(series), m_perKg, m_weightKg, this);
    m_layout->addWidget(m_chart);
}

} // namespace velmora::session_details
