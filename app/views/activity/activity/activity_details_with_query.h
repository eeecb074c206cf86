#pragma once

#include "core/foundation/common/paced_turns.h"
#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "features/daily/activity/daily_activity.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace velmora {

class ServiceRegistry;

/// The days of one local date, of one source when given; runs on a worker. Fails when the
/// relational store is not registered or a read fails.
Result<std::vector<DailyActivity>> loadActivitiesForDate(
    ServiceRegistry &registry, const DateTime &date, const std::optional<QString> &integration);

/// Loads the activity of a date (optionally of one source) and shows the single day's details, a
/// choice of sources when several have data, or the no-data or error state with "Retry".
class ActivityDetailsWithQuery : public QWidget
{
    Q_OBJECT
public:
    using Loader = std::function<Result<std::vector<DailyActivity>>(
        const DateTime &, const std::optional<QString> &)>;

    ActivityDetailsWithQuery(ServiceRegistry &registry, DateTime date,
        std::optional<QString> integration = {}, QWidget *parent = nullptr);

    const DateTime &date() const { return m_date; }
    const std::optional<QString> &integration() const { return m_integration; }
    /// "loading", "error", "noData", "details" or "choice".
    const QString &shownState() const { return m_state; }
    /// Starts the load again, as "Retry" does.
    void reload();

Q_SIGNALS:
    /// The load ended and its state shows.
    void loadFinished();

private:
    void showResult(const Result<std::vector<DailyActivity>> &result);
    void showBuiltDay();
    void replaceBody(QWidget *body, const QString &state);
    QWidget *buildLoading();
    QWidget *buildError(const QString &message);
    QWidget *buildNoData();
    QWidget *buildChoice(const std::vector<DailyActivity> &activities);

    ServiceRegistry &m_registry;
    DateTime m_date;
    std::optional<QString> m_integration;
    QVBoxLayout *m_layout;
    QWidget *m_body = nullptr;
    QString m_state;
    QWidget *m_built = nullptr; // built hidden in one turn, shown in the next
    PartsByTurn *m_turns = new PartsByTurn({}, this);
};

} // namespace velmora
