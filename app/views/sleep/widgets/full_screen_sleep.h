#pragma once

#include "features/sleep/domain/models/sleep.h"
#include "views/sleep/widgets/sleep_view_services.h"

#include <QObject>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace velmora {

class SleepDetails;

/// The sessions and the activity around one night, for the full-screen page. Made by the page
/// that owns it; not registered.
class FullScreenSleepController : public QObject
{
    Q_OBJECT
public:
    explicit FullScreenSleepController(FullScreenSleepLoaders loaders, QObject *parent = nullptr);

    /// Starts both reads for the 24 hours before the night's date, side by side, and returns at
    /// once. A failing read leaves its value as it was and is logged.
    void setSleep(const Sleep &sleep);
    const std::vector<TrainingSession> &trainingSessions() const { return m_sessions; }
    const std::optional<DailyActivity> &dailyActivity() const { return m_activity; }

Q_SIGNALS:
    void trainingSessionsChanged();
    void dailyActivityChanged();

private:
    FullScreenSleepLoaders m_loaders;
    QObject *m_sessionsRequests;
    QObject *m_activityRequests;
    std::vector<TrainingSession> m_sessions;
    std::optional<DailyActivity> m_activity;
};

/// The night's details page beside the previous day's activity and the sessions around it.
class FullScreenSleep : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDetailsMaxWidth = 1000;
    static constexpr int kListMaxWidth = 600;

    FullScreenSleep(Sleep sleep, std::shared_ptr<FullScreenSleepController> controller,
        SleepViewServices services, QWidget *parent = nullptr);

    FullScreenSleepController *controller() const { return m_controller.get(); }
    SleepDetails *details() const { return m_details; }
    /// The list's widgets below its heading, in order.
    std::vector<QWidget *> listItems() const;

private:
    void rebuildList();

    Sleep m_sleep;
    std::shared_ptr<FullScreenSleepController> m_controller;
    SleepViewServices m_services;
    SleepDetails *m_details = nullptr;
    QVBoxLayout *m_list = nullptr;
    std::vector<QWidget *> m_items;
};

} // namespace velmora
