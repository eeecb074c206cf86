#pragma once

#include "features/daily/activity/daily_activity.h"

#include <QObject>
#include <QString>

#include <memory>

namespace velmora {

class ServiceRegistry;

/// The day a details view shows. Registered in the registry under the day's tag
/// ("<date in epoch ms>-<integration>") while a view of that day is open.
class ActivityDetailsController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasActivityClasses READ hasActivityClasses NOTIFY activityChanged)
public:
    explicit ActivityDetailsController(DailyActivity activity, QObject *parent = nullptr);

    const DailyActivity &activity() const { return m_activity; }
    /// The day as it is stored now: a reopened view hands in what it read.
    void setActivity(DailyActivity activity);
    bool hasActivityClasses() const { return !m_activity.activityClasses.empty(); }

    /// The views that show this controller; the last one to close releases its registration.
    int openViews() const { return m_openViews; }

Q_SIGNALS:
    void activityChanged();

private:
    friend class ActivityDetailsLease;
    DailyActivity m_activity;
    int m_openViews = 0;
};

/// Holds a day's controller registered for as long as it lives; made a child of each view that
/// shows the day. The registry keeps one controller per tag: a second view of the same day shares
/// it and hands it the newer day. When the last lease of a controller ends, the registration is
/// removed, so a view opened later reads the day again.
class ActivityDetailsLease : public QObject
{
    Q_OBJECT
public:
    ActivityDetailsLease(
        ServiceRegistry &registry, const DailyActivity &activity, QObject *parent = nullptr);
    ~ActivityDetailsLease() override;

    const std::shared_ptr<ActivityDetailsController> &controller() const { return m_controller; }
    const QString &tag() const { return m_tag; }

private:
    ServiceRegistry &m_registry;
    QString m_tag;
    std::shared_ptr<ActivityDetailsController> m_controller;
};

} // namespace velmora
