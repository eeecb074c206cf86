// The views of a day: the readiness widget, the activity details view, loader and card, and the
// activity class graph.
#pragma once

#include "features/daily/activity/daily_activity.h"

#include <QWidget>

class QLabel;

namespace velmora {

/// A compact card of one day's activity: the date and "Activity Summary" over the steps, total
/// calories and score. It has no actions.
class ActivityCard : public QWidget
{
    Q_OBJECT
public:
    explicit ActivityCard(const DailyActivity &activity, QWidget *parent = nullptr);

    const DailyActivity &activity() const { return m_activity; }
    /// The date as shown: the active theme's date format, "yyyy-MM-dd" without one.
    QString dateText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    DailyActivity m_activity;
    QLabel *m_date;
};

} // namespace velmora
