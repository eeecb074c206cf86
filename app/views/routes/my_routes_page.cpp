/*
 * Shows the saved routes as a list with a map preview of the selected one. The controller watches
 * the database, turns rows into routes and match counts, keeps the selection valid and reads the
 * selected route's points in the background. After a change of state it emits changed, and the
 * page answers by building its body again from the controller's getters. The map widget is the one
 * part carried over from body to body. Tapping a tile selects its route, and the tile's arrow
 * button opens the detail page.
 */
#include "views/routes/my_routes_page.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/route_pages_texts.h"
#include "core/foundation/l10n/texts/session_details_texts.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "kit/ui_kit/utils/retire_widget.h"
#include "kit/ui_kit/utils/ui_language.h"
#include "stores/database/database_executor.h"
#include "stores/database/velmora_database.h"
#include "stores/database/watched_select.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "views/routes/route_map_widget.h"
#include "views/routes/route_texts.h"
#include "views/routes/route_view_services.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

using namespace route_texts;

// The climb is left out when it is unknown or exactly zero, otherwise rounded to whole metres:
// 123.6 ends the line with "↑124 m".
QString routeDetailLine(const SavedRoute &route)
{
    QStringList parts {sportLabel(route.sportType), distanceText(route.totalDistance, 1)};
    if (route.elevationGain && *route.elevationGain != 0)
        parts << QStringLiteral("↑%1 m").arg(std::llround(*route.elevationGain));
    return parts.join(QStringLiteral(" · "));
}

MyRoutesController::MyRoutesController(
    std::shared_ptr<const RouteViewServices> services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
    loadRoutes();
}

// Serves both the first load and Retry. It starts from a fresh watch each time, and the routes
// already held stay in place until new rows arrive.
void MyRoutesController::loadRoutes()
{
    m_loading = true;
    m_error.clear();
    Q_EMIT changed();
    if (m_watch)
        m_watch->deleteLater();
    // Cleared before the database check, so that the early return below does not leave a pointer
    // to a watch that is about to be deleted.
    m_watch = nullptr;
    // A missing database ends the loading state with an error, which makes the page offer Retry,
    // and that comes back through this method.
    if (!m_services->database) {
        m_loading = false;
        m_error = tx(l10n::detDatabaseNotOpen);
        Q_EMIT changed();
        return;
    }
    // The rows of every route with its match count, read again after each change of either table.
    m_watch = new WatchedSelect(m_services->database,
        QStringLiteral("SELECT r.*, (SELECT COUNT(*) FROM route_session_matches m WHERE "
                       "m.route_id = r.id) AS match_count FROM saved_routes r ORDER BY "
                       "r.created_at DESC, r.rowid DESC"),
        {}, {QStringLiteral("saved_routes"), QStringLiteral("route_session_matches")}, this);
    // Both signals are connected before start(), so neither the first result nor an early failure
    // can be missed.
    connect(m_watch, &WatchedSelect::rowsChanged, this, &MyRoutesController::applyRows);
    connect(m_watch, &WatchedSelect::failed, this, [this](const Failure &failure) {
        m_loading = false;
        m_error = failure.message;
        Q_EMIT changed();
    });
    m_watch->start();
}

// Replaces the routes and counts as a whole, then repairs the selection. It runs for the first
// result and again after each change the watch reports, so it must cope with a selected route that
// has disappeared.
void MyRoutesController::applyRows(const QList<ValueMap> &rows)
{
    std::vector<SavedRoute> routes;
    std::map<QString, int> counts;
    for (const ValueMap &row : rows) {
        SavedRoute r;
        r.id = row.value(u"id").toString();
        r.name = row.value(u"name").toString();
        r.sportType = row.value(u"sport_type").toString();
        r.routeHash = row.value(u"route_hash").toString();
        // A NULL or a value that is not a number becomes an empty optional, not 0, so an unknown
        // coordinate cannot pass for a real one.
        auto real = [&](const char *key) -> std::optional<double> {
            const Value &v = row.value(QString::fromLatin1(key));
            return v.isNumber() ? std::optional<double>(v.toDouble()) : std::nullopt;
        };
        r.totalDistance = real("total_distance");
        r.elevationGain = real("elevation_gain");
        r.elevationLoss = real("elevation_loss");
        r.startLat = real("start_lat");
        r.startLon = real("start_lon");
        r.endLat = real("end_lat");
        r.endLon = real("end_lon");
        if (row.value(u"source_session_id").isString())
            r.sourceSessionId = row.value(u"source_session_id").toString();
        if (row.value(u"garmin_course_id").isString())
            r.garminCourseId = row.value(u"garmin_course_id").toString();
        r.createdAt = DateTime::fromSecondsSinceEpoch(row.value(u"created_at").toInt());
        r.updatedAt = DateTime::fromSecondsSinceEpoch(row.value(u"updated_at").toInt());
        counts[r.id] = int(row.value(u"match_count").toInt());
        routes.push_back(std::move(r));
    }
    // The new lists and the cleared flags go in before the selection is handled: the code below
    // reads m_routes, and selectRoute emits changed itself, at which point the page already draws
    // from this state.
    m_routes = std::move(routes);
    m_matchCounts = std::move(counts);
    m_loading = false;
    m_error.clear();
    // The selection survives when its route is still among the rows. With "b" selected, rows a and
    // b keep it, while rows a and c move the selection to a.
    bool selectedStays = false;
    for (const SavedRoute &r : m_routes)
        selectedStays = selectedStays || (m_selected && r.id == *m_selected);
    if (m_routes.empty()) {
        m_selected.reset();
        m_selectedPoints.clear();
    } else if (!selectedStays) {
        m_selected.reset();
        // The query sorts by creation time, newest first, so the front is the newest route.
        selectRoute(m_routes.front().id);
    }
    Q_EMIT changed();
}

// Shows a route's points from the cache, or reads them in the background and shows them when they
// arrive. The id is taken by value, so it stays valid even if the list entry or tile callback it
// came from goes away during changed.
void MyRoutesController::selectRoute(QString routeId)
{
    // Choosing the shown route again does nothing. If its points are empty the call goes on, so
    // another tap after a failed read tries the read again.
    if (m_selected == routeId && !m_selectedPoints.empty())
        return;
    m_selected = routeId;
    if (auto cached = m_cache.find(routeId); cached != m_cache.end()) {
        m_selectedPoints = cached->second;
        Q_EMIT changed();
        return;
    }
    // The old points go at once, so the preview does not show the previous route under the new
    // selection while the read runs.
    m_selectedPoints.clear();
    m_loadingPoints = true;
    ++m_pointReads;
    Q_EMIT changed();
    // Copied into a local for the task, so the background part does not reach into the controller,
    // which belongs to the interface thread.
    auto samples = m_services->samples;
    runInBackground(
        this,
        [samples, routeId]() -> Result<std::vector<RoutePoint>> {
            // Having no sample store counts as a successful read without points, so the preview
            // falls back to its hint.
            if (!samples)
                return std::vector<RoutePoint>();
            return getRoutePoints(*samples, routeId);
        },
        [this, routeId](Result<std::vector<RoutePoint>> points) {
            m_loadingPoints = false;
            if (points.isSuccess()) {
                std::vector<LatLng> pts;
                for (const RoutePoint &p : points.value())
                    pts.push_back({p.latitude, p.longitude});
                // The result is cached under the route it was read for, but shown only if that
                // route is still selected. Tap A and then B: A's late points go into the cache and
                // leave B's preview alone. The copy into the cache has to come before the move.
                m_cache[routeId] = pts;
                if (m_selected == routeId)
                    m_selectedPoints = std::move(pts);
            }
            // Emitted after a failure too. The points then stay empty and m_error is untouched, so
            // the list remains and just the preview shows its hint.
            Q_EMIT changed();
        });
}

namespace {

// Compares in lower case, so "Running" and "run" get the same icon. An unlisted sport gets the
// general route icon.
char32_t sportGlyph(const QString &sport)
{
    const QString s = sport.toLower();
    if (s == u"running" || s == u"run")
        return glyph::footprints;
    if (s == u"cycling" || s == u"biking" || s == u"cycle")
        return glyph::bike;
    if (s == u"hiking")
        return glyph::mountain;
    if (s == u"swimming" || s == u"swim")
        return glyph::waves;
    return glyph::route;
}

// Makes a label with its size, weight and colour in its own style sheet. Size 12, not bold and
// muted, gives "font-size: 12px; color: palette(placeholder-text);".
QLabel *small(const QString &text, QWidget *parent, int px, bool bold = false, bool muted = false)
{
    auto *l = new QLabel(text, parent);
    // The application's style sheet sets the labels' type, so the size goes in one too.
    l->setStyleSheet(
        QStringLiteral("font-size: %1px;%2%3")
            .arg(px)
            .arg(bold ? QStringLiteral(" font-weight: bold;") : QString())
            .arg(muted ? QStringLiteral(" color: palette(placeholder-text);") : QString()));
    return l;
}

class RouteListTile : public QFrame
{
public:
    RouteListTile(const SavedRoute &route, int matchCount, bool selected,
        std::function<void()> onTap, std::function<void()> onOpen, QWidget *parent)
        : QFrame(parent), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("routeListTile"));
        // All tiles share one object name, so the route id property tells them apart.
        setProperty("routeId", route.id);
        setProperty("selected", selected);
        setCursor(Qt::PointingHandCursor);
        // The selector names this tile, so the border and background do not spread to the labels
        // and icon inside it. It must stay equal to the object name set above.
        if (selected)
            setStyleSheet(QStringLiteral("#routeListTile { background: rgba(59, 130, 246, 30); "
                                         "border: 1px solid rgba(59, 130, 246, 120); "
                                         "border-radius: 8px; }"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 8, 8);
        row->setSpacing(12);
        auto *icon = new QFrame(this);
        icon->setFixedSize(36, 36);
        icon->setStyleSheet(
            QStringLiteral("background: rgba(59, 130, 246, 40); border-radius: 8px;"));
        auto *iconRow = new QHBoxLayout(icon);
        iconRow->setContentsMargins(0, 0, 0, 0);
        iconRow->addWidget(new VelmoraGlyph(sportGlyph(route.sportType), 18, std::nullopt, icon), 0,
            Qt::AlignCenter);
        row->addWidget(icon);
        auto *texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto *name = small(route.name, this, 14, true);
        name->setObjectName(QStringLiteral("routeName"));
        texts->addWidget(name);
        auto *detail = small(routeDetailLine(route), this, 12);
        detail->setObjectName(QStringLiteral("routeDetail"));
        texts->addWidget(detail);
        // A route without matches gets no line for its runs, instead of a zero.
        if (matchCount > 0) {
            auto *runs = small(runsText(matchCount), this, 12, false, true);
            runs->setObjectName(QStringLiteral("routeRuns"));
            texts->addWidget(runs);
        }
        row->addLayout(texts, 1);
        auto *open = new VelmoraIconButton(
            glyph::chevronRight, std::move(onOpen), tx(l10n::rtOpen), 16, this);
        open->setObjectName(QStringLiteral("openRouteButton"));
        row->addWidget(open);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The tap may rebuild the list this tile is in: the callback runs from a copy.
        if (event->button() == Qt::LeftButton && m_onTap) {
            const std::function<void()> tap = m_onTap;
            tap();
        }
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

MyRoutesListPage::MyRoutesListPage(std::shared_ptr<const RouteViewServices> services,
    std::function<void()> onGoToSessions, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_onGoToSessions(std::move(onGoToSessions))
{
    setObjectName(QStringLiteral("myRoutesPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_controller = new MyRoutesController(m_services, this);
    connect(m_controller, &MyRoutesController::changed, this, &MyRoutesListPage::rebuild);
    // The controller starts loading in its own constructor, before the connection above exists, so
    // its first signals reach nobody here and the page has to draw the current state itself.
    rebuild();
    // The tiles' lines are put together from texts: a change of language builds them again.
    onUiLanguageChange(this, [this] { rebuild(); });
}

// Throws the body away and builds one of four: loading, error, no routes, or preview and list. The
// order of the checks matters, because after a failure the routes may be empty or left from an
// earlier read, and the error must win over both.
void MyRoutesListPage::rebuild()
{
    // The map is moved out of the old body first, since as its child it would be destroyed with
    // it. If this pass returns early or has no points, the map waits hidden under the page for a
    // later one.
    if (m_preview) {
        m_preview->hide();
        m_preview->setParent(this);
    }
    // A tap on a tile or the Retry button rebuilds the page from inside its own event.
    retireWidget(m_body);
    m_body = new QWidget(this);
    m_layout->addWidget(m_body);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const MyRoutesController &c = *m_controller;
    if (c.isLoading()) {
        column->addWidget(
            new VelmoraIconSvgAnimated(VelmoraSvgVariant::bike, m_body), 0, Qt::AlignCenter);
        return;
    }
    if (!c.error().isEmpty()) {
        column->addStretch();
        auto *failed = small(tx(l10n::rtFailedToLoad), m_body, 14);
        failed->setObjectName(QStringLiteral("routesError"));
        column->addWidget(failed, 0, Qt::AlignCenter);
        auto *retry = new VelmoraTextButton(
            tx(l10n::commonRetry), [this] { m_controller->loadRoutes(); }, m_body);
        retry->setObjectName(QStringLiteral("routesRetry"));
        column->addWidget(retry, 0, Qt::AlignCenter);
        column->addStretch();
        return;
    }
    if (c.routes().empty()) {
        column->addStretch();
        auto *icon = new VelmoraGlyph(glyph::route, 48, std::nullopt, m_body);
        column->addWidget(icon, 0, Qt::AlignCenter);
        auto *none = small(tx(l10n::rtNoRoutes), m_body, 16, true);
        none->setObjectName(QStringLiteral("noRoutesText"));
        column->addWidget(none, 0, Qt::AlignCenter);
        column->addWidget(
            small(tx(l10n::rtNoRoutesText), m_body, 13, false, true), 0, Qt::AlignCenter);
        auto *go = new VelmoraTextIconButton(
            glyph::activity, tx(l10n::rtGoToSessions),
            [this] {
                if (m_onGoToSessions)
                    m_onGoToSessions();
            },
            m_body);
        go->setObjectName(QStringLiteral("goToSessionsButton"));
        column->addWidget(go, 0, Qt::AlignCenter);
        column->addStretch();
        return;
    }

    // Preview.
    auto *panel = new QFrame(m_body);
    panel->setObjectName(QStringLiteral("routePreviewPanel"));
    panel->setFixedHeight(260);
    panel->setStyleSheet(QStringLiteral(
        "#routePreviewPanel { border: 1px solid rgba(128, 128, 128, 60); border-radius: 8px; }"));
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    if (c.selectedRoutePoints().empty()) {
        if (m_preview)
            m_preview->hide();
        // While points are being read the hint is blank, so the request to select a route does not
        // flash up after a tap.
        auto *hint = small(
            c.isLoadingPoints() ? QString() : tx(l10n::rtSelectToPreview), panel, 12, false, true);
        hint->setObjectName(QStringLiteral("previewHint"));
        panelLayout->addWidget(hint, 0, Qt::AlignCenter);
    } else {
        const QString id = c.selectedRouteId().value_or(QString());
        // The map is rebuilt only for another route. When a new match changes a count, the tiles
        // are made again but the same map widget goes on being used, without its points being set
        // anew.
        if (!m_preview || m_previewed != id) {
            // Deleting directly works here because the map was moved to the page above and is no
            // longer part of the retired body. On the first pass the pointer is null, which delete
            // accepts.
            delete m_preview;
            m_preview = new RouteMapWidget(m_services->map, panel);
            m_preview->setPoints(c.selectedRoutePoints());
            m_previewed = id;
        }
        m_preview->setParent(panel);
        // Needed after setParent, which hides a widget when it moves, and after the hide() at the
        // top of this method.
        m_preview->show();
        panelLayout->addWidget(m_preview);
    }
    column->addWidget(panel);

    auto *scroll = new QScrollArea(m_body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget(scroll);
    list->setObjectName(QStringLiteral("routeList"));
    list->setMaximumWidth(900);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    for (const SavedRoute &route : c.routes()) {
        const auto count = c.matchCounts().find(route.id);
        // The tile callbacks hold copies of the id, the route and the services, because applyRows
        // can replace the list the loop refers to while a tile still exists.
        const QString id = route.id;
        auto services = m_services;
        const SavedRoute copy = route;
        rows->addWidget(new RouteListTile(
            route, count == c.matchCounts().end() ? 0 : count->second,
            c.selectedRouteId() == route.id, [this, id] { m_controller->selectRoute(id); },
            [services, copy] { openRouteDetailPage(services, copy); }, list));
    }
    // Takes up the spare height, so a short list stays at the top with its tiles at their natural
    // size.
    rows->addStretch();
    scroll->setWidget(list);
    // The stretch gives the list the height left over by the fixed preview panel.
    column->addWidget(scroll, 1);
}

} // namespace velmora

#include "moc_my_routes_page.cpp"
