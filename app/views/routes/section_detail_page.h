#pragma once

#include "features/routes/data/route_store.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <vector>

class QVBoxLayout;

namespace velmora {

struct RouteViewServices;

/// The screen of one section: its length, climb and number of efforts, a trend of the effort
/// times (fastest first) with the average heart rate, and every effort with its badge, date,
/// time, pace, heart rate, power and cadence. Reads once, on a worker.
class SectionDetailPage : public QWidget
{
    Q_OBJECT
public:
    SectionDetailPage(RouteSection section, QString routeName, QColor color,
        std::shared_ptr<const RouteViewServices> services, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const std::vector<SectionEffort> &efforts() const { return m_efforts; }

    /// "PR", "2nd", "3rd", or empty for no badge.
    static QString badgeText(std::optional<int64_t> rank);

Q_SIGNALS:
    void loaded();

private:
    void rebuild();

    RouteSection m_section;
    QString m_routeName;
    QColor m_color;
    std::shared_ptr<const RouteViewServices> m_services;
    std::vector<SectionEffort> m_efforts;
    bool m_loading = true;
    QString m_error;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
};

} // namespace velmora
