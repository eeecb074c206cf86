#pragma once

#include "features/daily/activity/daily_activity.h"

#include <QWidget>

#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace velmora {

class ActivityClassGraph;
class ActivityDetailsController;
class KitFormFollower;
class ServiceRegistry;

/// One day's activity in full: date and source, the four headline figures, the steps, calories
/// and activity-time summaries and, when the source recorded them, the activity classes over the
/// day. The content is at most 500 px wide and centred, full width on a narrow window. It shows
/// its controller's day and follows it when the day is read again.
class ActivityDetailsView : public QWidget
{
    Q_OBJECT
public:
    explicit ActivityDetailsView(
        std::shared_ptr<ActivityDetailsController> controller, QWidget *parent = nullptr);
    ~ActivityDetailsView() override;

    const std::shared_ptr<ActivityDetailsController> &controller() const { return m_controller; }
    const DailyActivity &activity() const;
    /// The graph of the "ACTIVITY CLASSES" section; null without classes.
    ActivityClassGraph *activityClassGraph() const { return m_graph; }
    /// The content column the page centres.
    QWidget *content() const { return m_content; }
    /// Opens the classes graph in a dialog of 80 % of the window.
    void openFullScreen();

    static constexpr int kMaxContentWidthPx = 500;

private:
    void rebuild();
    void applyWidthClass(bool narrow);

    std::shared_ptr<ActivityDetailsController> m_controller;
    QScrollArea *m_scroll;
    QWidget *m_content = nullptr;
    ActivityClassGraph *m_graph = nullptr;
    KitFormFollower *m_follower = nullptr;
};

/// A details view of the day with its controller registered under the day's tag for as long as
/// the view lives (see ActivityDetailsLease). The registry must outlive the view.
ActivityDetailsView *createActivityDetailsView(
    ServiceRegistry &registry, const DailyActivity &activity, QWidget *parent = nullptr);

} // namespace velmora
