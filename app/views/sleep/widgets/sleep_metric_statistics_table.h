#pragma once

#include "features/sleep/domain/models/sleep.h"
#include "views/sleep/widgets/sleep_view_rules.h"

#include <QWidget>

namespace velmora {

/// Minimum, maximum and average of the night's heart rate, HRV and breathing rate; an empty box
/// when the night has none of them.
class SleepMetricStatisticsTable : public QWidget
{
    Q_OBJECT
public:
    explicit SleepMetricStatisticsTable(const Sleep &sleep, QWidget *parent = nullptr);
    const std::vector<StatisticRow> &rows() const { return m_rows; }

private:
    std::vector<StatisticRow> m_rows;
};

} // namespace velmora
