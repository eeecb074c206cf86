#pragma once

#include "features/analytics/efficiency/efficiency_analysis.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace velmora {
class VelmoraDatabase;
}

namespace velmora::session_details {

/// What the optimal heart-rate zone card shows, read on a worker.
struct ZoneRecommendationData
{
    std::optional<OptimalZoneResult> zone;
    std::vector<ZoneDataPoint> distribution;
    ZoneComparisonResult comparison;
};
/// "High" from a confidence of 0.67, "Medium" from 0.34, else "Low".
QString confidenceLevel(double confidence);
/// "High confidence" and the others, as the card shows the level, in the interface's language.
QString confidenceText(const QString &level);

/// The sport's most efficient heart-rate band, its bands' factors and a recent shift.
class OptimalZoneRecommendation : public QWidget
{
    Q_OBJECT
public:
    /// Reads the database on a worker; without one it shows nothing.
    OptimalZoneRecommendation(
        QString sport, std::shared_ptr<VelmoraDatabase> database, QWidget *parent = nullptr);
    bool isLoading() const { return m_loading; }
    bool showsCard() const { return m_shows; }

Q_SIGNALS:
    void loaded();

private:
    void land(const std::optional<ZoneRecommendationData> &data);
    void showData(const ZoneRecommendationData &data);

    QString m_sport;
    bool m_loading = true;
    bool m_shows = false;
    QVBoxLayout *m_layout;
};

} // namespace velmora::session_details
