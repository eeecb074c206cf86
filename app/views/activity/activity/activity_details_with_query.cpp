/*
 * Fetches one date's activity on a worker and swaps a single body widget in and out of the layout
 * to match how the load went. The constructor calls reload(), which puts up the loading body and
 * hands the query to the background; the result comes back to the widget and picks the next body.
 * A single day is built hidden in one turn and shown in the next, while a failure, an empty result
 * or several sources go straight through showResult(). Each swap runs through replaceBody(), which
 * also records the state name that callers read.
 */
#include "views/activity/activity/activity_details_with_query.h"

#include "core/foundation/l10n/texts/common_texts.h"

#include "core/foundation/l10n/texts/activity_texts.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/registry/service_registry.h"
#include "features/daily/activity/daily_activity_readers.h"
#include "kit/components/list/velmora_list_tile.h"
#include "kit/shell_kit/window/velmora_navigator.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/card/velmora_card.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "stores/database/velmora_database.h"
#include "views/activity/activity/activity_details_view.h"
#include "views/activity/activity/activity_view_parts.h"
#include "views/activity/activity/activity_view_rules.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

Result<std::vector<DailyActivity>> loadActivitiesForDate(
    ServiceRegistry &registry, const DateTime &date, const std::optional<QString> &integration)
{
    // A missing database becomes an ordinary Failure, so the widget shows its error body with
    // "Retry", and a later attempt looks the database up afresh.
    auto database = registry.tryFind<VelmoraDatabase>();
    if (!database)
        return Failure(QStringLiteral("The database is not registered"), FailureKind::state);
    return DailyActivityReaders(*database, registry)
        .getDailyActivitySummaryForDate(date, integration);
}

ActivityDetailsWithQuery::ActivityDetailsWithQuery(
    ServiceRegistry &registry, DateTime date, std::optional<QString> integration, QWidget *parent)
    : QWidget(parent), m_registry(registry), m_date(std::move(date)),
      m_integration(std::move(integration)), m_layout(new QVBoxLayout(this))
{
    // reload() at the end relies on the layout from the initializer list and on m_turns, whose
    // member initializer has run by then. Move it no earlier: replaceBody() adds the loading body
    // to m_layout at once.
    setObjectName(QStringLiteral("ActivityDetailsWithQuery"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    reload();
}

// Drops whatever an earlier load left half done, then starts over. The queue is emptied before
// m_built is deleted, so no waiting turn can build or show a day from the earlier result. m_built
// can be deleted outright because it was never handed to the layout, and deleting null does
// nothing. A load interrupted between its two turns emits no loadFinished(); the new load emits
// its own.
void ActivityDetailsWithQuery::reload()
{
    m_turns->clear();
    delete m_built;
    m_built = nullptr;
    replaceBody(buildLoading(), QStringLiteral("loading"));
    // The worker gets the registry's address and its own copies of date and source, so it reads no
    // member of the widget. The registry has to stay alive until the query ends.
    ServiceRegistry *registry = &m_registry;
    runInBackground(
        this,
        [registry, date = m_date, integration = m_integration] {
            return loadActivitiesForDate(*registry, date, integration);
        },
        [this](Result<std::vector<DailyActivity>> result) {
            // A single day's page is built in a turn of its own and shown in the next: the day
            // often lands in the pass that paints the window's first frame, and building the
            // page (its labels polished) and laying it out and painting it were each most of a
            // frame.
            if (result.isSuccess() && result.value().size() == 1) {
                // The day is copied into the closure because the turn may run after the result is
                // gone. The view gets this widget as parent but stays out of the layout, with
                // m_built as the one pointer to it until showBuiltDay() takes it.
                m_turns->add([this, day = result.value().front()] {
                    m_built = createActivityDetailsView(m_registry, day, this);
                    m_built->hide();
                });
                m_turns->add([this] { showBuiltDay(); });
                m_turns->next();
                return;
            }
            // These bodies are light enough to build in this pass, so the signal can follow
            // immediately. For a single day showBuiltDay() emits it instead, once the page is in
            // place.
            showResult(result);
            Q_EMIT loadFinished();
        });
}

void ActivityDetailsWithQuery::showBuiltDay()
{
    if (!m_built)
        return;
    // Ownership moves from m_built to m_body here. If m_built kept the pointer, the next reload()
    // would delete the view directly and replaceBody() would then use m_body after it was freed.
    QWidget *view = m_built;
    m_built = nullptr;
    replaceBody(view, QStringLiteral("details"));
    // hide() marked the view as explicitly hidden, and a layout leaves such a widget hidden, so it
    // has to be shown by hand. The other bodies were never hidden, and adding them to the layout
    // is enough.
    view->show();
    Q_EMIT loadFinished();
}

// Takes a body already parented to this widget and gives it all the space. The old body may be the
// error box whose "Retry" button is still handling the click that led here, which is why it goes
// through deleteLater() and not delete.
void ActivityDetailsWithQuery::replaceBody(QWidget *body, const QString &state)
{
    if (m_body) {
        m_layout->removeWidget(m_body);
        // Hidden at once: it is deleted a turn later and would be laid out and painted till then.
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    m_state = state;
    m_layout->addWidget(body, 1);
}

// Failure is tested first, since value() holds days only on success. An empty list is a successful
// load and gets its own body, without a "Retry" button.
void ActivityDetailsWithQuery::showResult(const Result<std::vector<DailyActivity>> &result)
{
    if (result.isFailure()) {
        replaceBody(buildError(result.error().message), QStringLiteral("error"));
        return;
    }
    const std::vector<DailyActivity> &activities = result.value();
    if (activities.empty())
        replaceBody(buildNoData(), QStringLiteral("noData"));
    else if (activities.size() == 1)
        replaceBody(createActivityDetailsView(m_registry, activities.front(), this),
            QStringLiteral("details"));
    else
        replaceBody(buildChoice(activities), QStringLiteral("choice"));
}

QWidget *ActivityDetailsWithQuery::buildLoading()
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("activity_loading"));
    auto *column = new QVBoxLayout(box);
    auto *icon = new VelmoraIconSvgBouncySpinAnimated(VelmoraSvgVariant::bike, box);
    icon->setFixedSize(96, 96);
    column->addWidget(icon, 0, Qt::AlignCenter);
    return box;
}

QWidget *ActivityDetailsWithQuery::buildError(const QString &message)
{
    const AppTheme theme = appThemeOf(this);
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("activity_error"));
    auto *column = new QVBoxLayout(box);
    column->setSpacing(8);
    column->addStretch(1);
    column->addWidget(
        new VelmoraGlyph(glyph::circleAlert, 48, theme.scheme.error, box), 0, Qt::AlignHCenter);
    QLabel *title = activityLabel(tx(l10n::actLoadError), theme.titleMedium, theme.scheme.onSurface,
        box, QStringLiteral("activity_error_title"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel *text = activityLabel(message, theme.bodyMedium, activityMutedColor(theme), box,
        QStringLiteral("activity_error_text"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addSpacing(8);
    // The button's callback holds a guarded pointer, which turns null when the widget is
    // destroyed, so a late call does nothing.
    QPointer<ActivityDetailsWithQuery> self(this);
    auto *retry = new VelmoraButton(
        tx(l10n::commonRetry),
        [self] {
            if (self)
                self->reload();
        },
        box);
    retry->setObjectName(QStringLiteral("activity_retry"));
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

QWidget *ActivityDetailsWithQuery::buildNoData()
{
    const AppTheme theme = appThemeOf(this);
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("activity_no_data"));
    auto *column = new QVBoxLayout(box);
    column->setSpacing(8);
    column->addStretch(1);
    QColor faded = theme.scheme.onSurface;
    faded.setAlphaF(0.6);
    column->addWidget(new VelmoraGlyph(glyph::searchX, 48, faded, box), 0, Qt::AlignHCenter);
    QLabel *title = activityLabel(tx(l10n::actNoData), theme.titleMedium, theme.scheme.onSurface,
        box, QStringLiteral("activity_no_data_title"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel *text = activityLabel(noActivityDataText(m_date, m_integration), theme.bodyMedium,
        activityMutedColor(theme), box, QStringLiteral("activity_no_data_text"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch(1);
    return box;
}

// Builds one card per source, in the order the query returned them. A details page is created when
// its card is tapped, so listing three sources builds no details view up front.
QWidget *ActivityDetailsWithQuery::buildChoice(const std::vector<DailyActivity> &activities)
{
    const AppTheme theme = appThemeOf(this);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("activity_choice"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // The page starts without a parent; setWidget() below makes the scroll area its owner. The
    // layout has to be set on it before that call, or the page would not become visible.
    auto *page = new QWidget;
    page->setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addWidget(
        activityLabel(tx(l10n::actManySources), theme.titleMedium, theme.scheme.onSurface, page,
            QStringLiteral("activity_choice_heading"), int(QFont::DemiBold)));
    QPointer<ActivityDetailsWithQuery> self(this);
    for (const DailyActivity &activity : activities) {
        VelmoraListTileOptions options;
        options.title = activitySourceCardTitle(activity);
        options.subtitle = activitySourceCardSubtitle(activity);
        options.trailingGlyph = glyph::chevronRight;
        // The activity is captured by value, as the vector it comes from belongs to the load
        // result and does not live as long as the tile.
        options.onTap = [self, activity] {
            if (!self)
                return;
            MobileNavigationHelper::to(self, createActivityDetailsView(self->m_registry, activity),
                activitySourcePageTitle(activity));
        };
        auto *tile = new VelmoraListTile(options);
        tile->setObjectName(QStringLiteral("activity_source_") + activity.integration);
        auto *card = new VelmoraCard(tile, page);
        card->setPadding(0);
        column->addWidget(card);
    }
    column->addStretch(1);
    scroll->setWidget(page);
    // QScrollArea::setWidget() switches the page's background filling on, so it is switched off
    // after that call; done earlier it would be undone and the page would cover the background
    // behind it.
    page->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

} // namespace velmora

#include "moc_activity_details_with_query.cpp"
