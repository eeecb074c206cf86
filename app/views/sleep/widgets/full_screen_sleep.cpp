/*
 * Shows a night's details beside a list of the activity and training sessions from the 24 hours
 * before it. The controller starts two independent background reads and signals as each one
 * delivers; the page answers either signal by rebuilding the whole list from what the controller
 * holds at that moment. The cards come from the services when these supply a builder, and from a
 * plain text card otherwise.
 */
#include "views/sleep/widgets/full_screen_sleep.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/l10n/texts/dialog_texts.h"
#include "core/foundation/logger.h"
#include "kit/query_pickers/datetime/date_format_helper.h"
#include "kit/shell_frame/top_bar/desktop_window_top_bar.h"
#include "kit/ui_kit/card/velmora_card.h"
#include "models/widget_models/value_formatting.h"
#include "views/sleep/screens/details/sleep_details.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Used where the services have no card builder: a bold heading with one label per line of text.
QWidget *standInCard(const QString &heading, const QStringList &lines, QWidget *parent)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(12, 12, 12, 12);
    auto *title = new QLabel(heading, body);
    title->setStyleSheet(QStringLiteral("font-weight: 600;"));
    column->addWidget(title);
    for (const QString &line : lines)
        column->addWidget(new QLabel(line, body));
    return new VelmoraCard(body, parent);
}

} // namespace

// The two request objects are children of the controller and so are destroyed with it. Each read
// has its own, which keeps the two apart.
FullScreenSleepController::FullScreenSleepController(
    FullScreenSleepLoaders loaders, QObject *parent)
    : QObject(parent), m_loaders(std::move(loaders)), m_sessionsRequests(new QObject(this)),
      m_activityRequests(new QObject(this))
{
}

void FullScreenSleepController::setSleep(const Sleep &sleep)
{
    const DateTime end = sleep.date;
    // A night dated the 2nd at 08:00 is read from the 1st at 08:00.
    const DateTime start = end.subtract(Duration::seconds(24 * 3600));
    // The loader is copied into the job, so the background work does not reach into the
    // controller's members. An empty loader skips its read, and no signal follows for it.
    if (auto load = m_loaders.trainingSessions)
        runInBackground(
            m_sessionsRequests, [load, start, end] { return load(start, end); },
            [this](Result<std::vector<TrainingSession>> sessions) {
                if (sessions.isFailure()) {
                    getLogger("sleep_views")
                        .error(QStringLiteral("Failed to load the sessions around the night"),
                            sessions.error().message);
                    return;
                }
                // An empty list of sessions is a valid answer: it replaces the earlier one and is
                // signalled, unlike an empty list of days below.
                m_sessions = std::move(sessions.value());
                Q_EMIT trainingSessionsChanged();
            });
    if (auto load = m_loaders.dailyActivities)
        runInBackground(
            m_activityRequests, [load, start, end] { return load(start, end); },
            [this](Result<std::vector<DailyActivity>> days) {
                if (days.isFailure()) {
                    getLogger("sleep_views")
                        .error(QStringLiteral("Failed to load the activity before the night"),
                            days.error().message);
                    return;
                }
                // No day found leaves the earlier activity in place and sends no signal.
                if (days.value().empty())
                    return;
                // Only the first day returned is shown, whatever else the range brought.
                m_activity = days.value().front();
                Q_EMIT dailyActivityChanged();
            });
}

FullScreenSleep::FullScreenSleep(Sleep sleep, std::shared_ptr<FullScreenSleepController> controller,
    SleepViewServices services, QWidget *parent)
    : QWidget(parent), m_sleep(std::move(sleep)), m_controller(std::move(controller)),
      m_services(std::move(services))
{
    setObjectName(QStringLiteral("full_screen_sleep"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *page = new QWidget;
    auto *pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    auto *plainTopBar = new QWidget(page);
    plainTopBar->setObjectName(QStringLiteral("full_screen_sleep_top_bar"));
    plainTopBar->setFixedHeight(8);
    pageColumn->addWidget(plainTopBar);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Details and list share the row with equal stretch, each up to its own maximum width.
    m_details = new SleepDetails(m_sleep, m_services.charts, page);
    m_details->setMaximumWidth(kDetailsMaxWidth);
    row->addWidget(m_details, 1);

    auto *listScroll = new QScrollArea(page);
    listScroll->setFrameShape(QFrame::NoFrame);
    listScroll->setWidgetResizable(true);
    listScroll->setMaximumWidth(kListMaxWidth);
    auto *listBody = new QWidget;
    m_list = new QVBoxLayout(listBody);
    m_list->setContentsMargins(8, 0, 8, 0);
    m_list->setSpacing(8);
    auto *heading = new QLabel(tx(l10n::dlgPreviousDayActivity), listBody);
    heading->setObjectName(QStringLiteral("full_screen_sleep_heading"));
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600; padding-top: 32px;"));
    m_list->addWidget(heading);
    // The trailing stretch holds the cards at the top; rebuildList inserts in front of it.
    m_list->addStretch(1);
    listScroll->setWidget(listBody);
    row->addWidget(listScroll, 1);
    listScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pageColumn->addLayout(row, 1);

    // With a top bar the page is wrapped in the scaffold that carries it; otherwise it fills the
    // widget directly.
    if (m_services.topBar)
        outer->addWidget(new WindowButtonScaffold(page, m_services.topBar, this));
    else
        outer->addWidget(page);

    connect(m_controller.get(), &FullScreenSleepController::trainingSessionsChanged, this,
        [this] { rebuildList(); });
    connect(m_controller.get(), &FullScreenSleepController::dailyActivityChanged, this,
        [this] { rebuildList(); });
    // Comes last because an answer leads to rebuildList, which needs both the connections and
    // m_list in place.
    m_controller->setSleep(m_sleep);
}

std::vector<QWidget *> FullScreenSleep::listItems() const
{
    return m_items;
}

// Drops every card and makes them anew, the activity first and then the sessions in the
// controller's order. Deleting a widget also takes it out of the layout, so only the heading and
// the stretch remain before the inserts.
void FullScreenSleep::rebuildList()
{
    for (QWidget *item : m_items)
        delete item;
    m_items.clear();
    QWidget *parent = m_list->parentWidget();
    // With one activity and two sessions the cards land at 1, 2 and 3, and the stretch moves to 4.
    int at = 1; // after the heading
    auto insert = [&](QWidget *w) {
        m_list->insertWidget(at++, w);
        m_items.push_back(w);
    };
    if (const auto &day = m_controller->dailyActivity()) {
        insert(m_services.cards.activityCard ? m_services.cards.activityCard(*day, parent)
                                             : standInCard(QStringLiteral("Activity Summary"),
                                                 {DateFormatHelper::formatDate(this, day->date),
                                                     QStringLiteral("%1 steps").arg(day->steps)},
                                                 parent));
    }
    for (const TrainingSession &session : m_controller->trainingSessions())
        insert(m_services.cards.trainingSessionCard
                ? m_services.cards.trainingSessionCard(session, parent)
                : standInCard(cap(session.type),
                    {DateFormatHelper::formatDateTime(this, session.startTime),
                        printDuration(session.duration)},
                    parent));
}

} // namespace velmora

#include "moc_full_screen_sleep.cpp"
