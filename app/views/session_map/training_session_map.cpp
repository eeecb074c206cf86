/*
 * Shows one session's track on a slippy map, with markers, controls, a selection made by two taps
 * and an optional elevation profile. Setters record their state and then call rebuild(), which
 * derives visibility, lines and markers from it and reuses the track's lines while their inputs
 * are unchanged. Taps write a time range to the selection notifier, and its changed signal leads
 * back here to redraw the highlight and frame the range. Framing the whole session is queued on
 * the event loop and remembers the camera it left, so that a later resize can tell whether the
 * user has moved the map.
 */
#include "views/session_map/training_session_map.h"
#include "core/foundation/l10n/texts/window_texts.h"

#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/slippy_map/slippy_map_widget.h"
#include "kit/ui_kit/slippy_map/tile_cache.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/velmora_theme_provider.h"
#include "kit/ui_kit/velmora_widgets/session_map/controls/map_control_widgets.h"
#include "views/session_graph/controller/session_selection_notifier.h"
#include "views/session_graph/graph/session_graph_style.h"
#include "views/session_map/elevation_profile_graph.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <utility>

namespace velmora {
namespace {

constexpr int kControlsInsetPx = 16;
constexpr int kControlGapPx = 8;
constexpr int kSelectorWidthPx = 120;
constexpr double kProfileHeightPx = 120;
constexpr double kLapMarkerPx = 10;
constexpr int kLapTooltipMs = 5000;

// The layout makes the child a child of the holder, which adds the 4 px margin. The returned
// container has no parent until the caller puts it in a layout.
QWidget *framed(QWidget *child)
{
    auto *holder = new QWidget;
    holder->setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(child);
    return new MapControlContainer(holder);
}

} // namespace

/// The markers the map kit cannot draw: the current time and the lettered selection ends.
class TrainingSessionMap::Overlay : public QWidget
{
public:
    // The overlay is a child of the map but reads its points from the owner at each paint, so it
    // holds no copy that could fall behind.
    explicit Overlay(TrainingSessionMap *owner, QWidget *parent) : QWidget(parent), m_owner(owner)
    {
        // The overlay covers the whole map and would otherwise take the taps and pointer moves
        // meant for it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setObjectName(QStringLiteral("trainingSessionMapOverlay"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Positions are projected with the camera of the moment, so a camera change needs no more
        // than a repaint of the overlay.
        const MapCamera &camera = m_owner->m_map->camera();
        const QSizeF size(m_owner->m_map->size());
        if (m_owner->m_currentTimeMarker) {
            const QPointF c = screenFromLatLng(camera, size, *m_owner->m_currentTimeMarker);
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(Qt::white);
            p.drawEllipse(c, 9, 9);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawEllipse(c, 6, 6);
        }
        // A missing point draws nothing, so between the two taps only "A" is on the map.
        auto letter = [&](const std::optional<LatLng> &at, QRgb fill, const QString &text) {
            if (!at)
                return;
            const QPointF c = screenFromLatLng(camera, size, *at);
            QColor border = QColor::fromRgba(fill);
            border.setAlphaF(0.7f);
            p.setPen(QPen(border, 2));
            p.setBrush(QColor::fromRgba(fill));
            p.drawEllipse(c, 9, 9);
            QFont font = p.font();
            font.setPixelSize(12);
            font.setWeight(QFont::Bold);
            p.setFont(font);
            p.setPen(QColor::fromRgba(0xDE000000));
            p.drawText(QRectF(c.x() - 10, c.y() - 10, 20, 20), Qt::AlignCenter, text);
        };
        letter(m_owner->m_startPoint, 0xFFFFB5B5, QStringLiteral("A"));
        letter(m_owner->m_endPoint, 0xFFB5D6FF, QStringLiteral("B"));
    }

private:
    TrainingSessionMap *m_owner;
};

TrainingSessionMap::TrainingSessionMap(const TrainingSessionMapServices &services,
    std::shared_ptr<const TrainingSession> session, QWidget *parent)
    : QWidget(parent),
      m_session(session ? std::move(session) : std::make_shared<const TrainingSession>())
{
    setObjectName(QStringLiteral("trainingSessionMap"));
    m_tiles = services.tiles ? *services.tiles : TileSource::fromBuildSettings();
    m_map = new SlippyMapWidget(nullptr, services.cache, this);
    m_map->setObjectName(QStringLiteral("trainingSessionSlippyMap"));
    m_map->setBackgroundColor(QColor::fromRgba(0xFFE0E0E0));
    m_map->setAttribution(m_tiles.attributionText, m_tiles.attributionUrl);
    // Lap markers have no widgets of their own, so their hover is worked out from the map's mouse
    // moves in eventFilter. Tracking delivers those moves without a pressed button.
    m_map->installEventFilter(this);
    m_map->setMouseTracking(true);
    // The overlay comes after the map because it is its child and reads its camera and size.
    m_overlay = new Overlay(this, m_map);
    connect(m_map, &SlippyMapWidget::cameraChanged, m_overlay, qOverload<>(&QWidget::update));
    connect(m_map, &SlippyMapWidget::mapTapped, this,
        [this](const LatLng &position, const QPoint &) { handleMapTap(position); });

    m_controls = new QWidget(this);
    m_controls->setObjectName(QStringLiteral("trainingSessionMapControls"));
    m_controls->setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(m_controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kControlGapPx);
    // layoutChildren only moves the control strip and never sizes it, so the layout must hold it
    // at its own size hint, also when a button appears or goes.
    row->setSizeConstraint(QLayout::SetFixedSize);
    // The list starts empty because the sources depend on the session; rebuildControls fills it.
    m_sourceSelector = new VelmoraDropdownButton<IntensitySource>(
        m_intensitySource, [this](const IntensitySource &s) { setIntensitySource(s); }, {},
        tx(l10n::mapIntensitySource));
    m_sourceSelector->setObjectName(QStringLiteral("intensitySourceSelector"));
    m_sourceSelector->setFieldWidth(kSelectorWidthPx);
    m_sourceSelector->setItemLabel(intensitySourceLabel);
    row->addWidget(framed(m_sourceSelector), 0, Qt::AlignTop);
    m_styleSelector = new VelmoraDropdownButton<TileStyle>(
        m_tileStyle, [this](const TileStyle &s) { setTileStyle(s); },
        {TileStyle::dark, TileStyle::light}, tx(l10n::mapTileStyle));
    m_styleSelector->setObjectName(QStringLiteral("sessionTileStyleSelector"));
    m_styleSelector->setFieldWidth(kSelectorWidthPx);
    m_styleSelector->setItemLabel([](const TileStyle &s) {
        return s == TileStyle::dark ? tx(l10n::mapDark) : tx(l10n::mapLight);
    });
    row->addWidget(framed(m_styleSelector), 0, Qt::AlignTop);
    auto *zoom = new MapZoomControls([this] { zoomIn(); }, [this] { zoomOut(); });
    zoom->setObjectName(QStringLiteral("trainingSessionMapZoom"));
    row->addWidget(zoom, 0, Qt::AlignTop);
    m_fullScreen = new MapControlContainer(new MapControlButton(glyph::maximize,
        [this] {
            if (m_onFullScreen)
                m_onFullScreen();
        },
        tx(l10n::winFullScreen), {8, 8, 8, 8}));
    m_fullScreen->setObjectName(QStringLiteral("mapFullScreenButton"));
    m_fullScreen->setVisible(false);
    row->addWidget(m_fullScreen, 0, Qt::AlignTop);

    m_tileStyle = TileStyle::dark;
    // This camera is only a starting place, as the view has no final size yet. The first resize
    // frames the track, since m_fittedOnce is still false.
    m_map->moveTo(sessionStartPosition(*m_session), kSinglePointZoom);
    followTheme();
    rebuild();
}

TrainingSessionMap::~TrainingSessionMap()
{
    // The connection ends here, before the members are destroyed; QObject's own destructor would
    // end it only after them.
    if (m_selection)
        disconnect(m_selection, nullptr, this, nullptr);
}

void TrainingSessionMap::setSession(std::shared_ptr<const TrainingSession> session)
{
    m_session = session ? std::move(session) : std::make_shared<const TrainingSession>();
    // The chosen source survives a change of session if the new one offers it too; otherwise the
    // track goes back to having none.
    if (m_intensitySource != IntensitySource::none) {
        const auto offered = availableSources();
        if (std::find(offered.begin(), offered.end(), m_intensitySource) == offered.end())
            m_intensitySource = IntensitySource::none;
    }
    if (m_profile)
        m_profile->setSession(m_session);
    m_trackDirty = true;
    // TrackInputs holds the source and the colours but not the session. Without this reset, equal
    // inputs would make the old session's lines pass as current.
    m_trackBuiltFrom.reset();
    m_lapMarkersMade = false;
    rebuild();
    // A new session is framed even if the user had moved the map for the previous one.
    scheduleFit(true);
}

void TrainingSessionMap::setSelectionNotifier(SessionSelectionNotifier *notifier)
{
    // Setting the same notifier again must not connect a second time, or each change would be
    // handled twice.
    if (notifier == m_selection)
        return;
    if (m_selection)
        disconnect(m_selection, nullptr, this, nullptr);
    m_selection = notifier;
    if (m_selection)
        connect(m_selection, &SessionSelectionNotifier::changed, this,
            &TrainingSessionMap::onSelectionChanged);
    rebuild();
    scheduleFit(true);
}

void TrainingSessionMap::setCurrentTime(
    std::optional<DateTime> time, std::optional<LatLng> position)
{
    m_currentTime = time;
    m_currentPosition = position;
    // These are two separate markers: this one is looked up in the session by time and drawn by
    // the overlay, while the position handed in goes to a marker layer of the map.
    m_currentTimeMarker = time ? findPositionAtTime(*m_session, *time) : std::nullopt;
    rebuild(false); // the track stays: hovering must not rebuild thousands of segments
}

void TrainingSessionMap::setLapColors(std::vector<QColor> colors)
{
    m_lapColors = std::move(colors);
    m_trackDirty = true;
    rebuild();
}

void TrainingSessionMap::setMapHeight(std::optional<double> height)
{
    m_height = height;
    rebuild();
}

void TrainingSessionMap::setFullScreenAction(std::function<void()> onFullScreen, bool showButton)
{
    m_onFullScreen = std::move(onFullScreen);
    m_showFullScreen = showButton;
    // The button needs both the flag and a callback, so it never shows without something to call.
    m_fullScreen->setVisible(m_showFullScreen && m_onFullScreen);
}

void TrainingSessionMap::showElevationProfile(std::function<void(std::optional<DateTime>)> onHover)
{
    // The profile is made on the first call; later calls only replace its callback.
    if (!m_profile) {
        m_profile = new ElevationProfileGraph(m_session, std::move(onHover), this);
        m_profile->setObjectName(QStringLiteral("elevationProfileGraph"));
    } else {
        m_profile->setOnHover(std::move(onHover));
    }
    // A child added to a view already on screen stays hidden until it is shown, and layoutChildren
    // sets its visibility as well as its place.
    layoutChildren();
}

std::vector<IntensitySource> TrainingSessionMap::availableSources() const
{
    return offeredIntensitySources(*m_session);
}

void TrainingSessionMap::setIntensitySource(IntensitySource source)
{
    m_intensitySource = source;
    m_trackDirty = true;
    rebuild();
}

void TrainingSessionMap::setTileStyle(TileStyle style)
{
    m_tileStyle = style;
    m_styleSelector->setValue(style);
    m_map->setUrlTemplate(m_tiles.templateFor(style));
}

void TrainingSessionMap::followTheme()
{
    // The theme decides the style again on every change, replacing the user's pick.
    setTileStyle(brightnessOf(this) == Brightness::Dark ? TileStyle::dark : TileStyle::light);
}

// Taps alternate: the first sets "A" and the start, the second sets "B" and the end, and a third
// begins again from nothing. An empty session ignores taps.
void TrainingSessionMap::handleMapTap(const LatLng &position)
{
    if (m_empty)
        return;
    if (!m_isMapSelecting) {
        // This must come before the flag is set, because clearSelection lowers the flag and drops
        // both points.
        clearSelection();
        m_isMapSelecting = true;
        m_mapSelectionStartTime = findTimeAtPosition(*m_session, position);
        // The marker stands where the user tapped, while the time comes from the session's own
        // samples.
        m_startPoint = position;
        rebuild();
        // The flag is already up, so a changed signal from the notifier during this call redraws
        // but doesn't move the camera between the taps.
        if (m_mapSelectionStartTime && m_selection)
            m_selection->startSelection(*m_mapSelectionStartTime);
        return;
    }
    // The flag goes down before the notifier gets the end, so from here on a change counts as a
    // finished selection and may move the camera.
    m_isMapSelecting = false;
    const std::optional<DateTime> time = findTimeAtPosition(*m_session, position);
    m_endPoint = position;
    rebuild();
    if (time && m_selection) {
        m_selection->updateSelection(*time);
        m_selection->endSelection();
        handleSelectionChange();
    }
}

void TrainingSessionMap::clearSelection()
{
    m_isMapSelecting = false;
    m_mapSelectionStartTime.reset();
    m_startPoint.reset();
    m_endPoint.reset();
    rebuild();
    // The notifier is told last, so a handler that runs during this call finds the taps and points
    // already reset.
    if (m_selection)
        m_selection->clearSelection();
}

void TrainingSessionMap::onSelectionChanged()
{
    if (!m_selection)
        return;
    if (!m_isMapSelecting)
        handleSelectionChange();
    // A selection cleared elsewhere takes the letters "A" and "B" with it.
    if (!m_selection->selectionStart()) {
        m_startPoint.reset();
        m_endPoint.reset();
    }
    rebuild();
}

void TrainingSessionMap::handleSelectionChange()
{
    if (!m_selection || !m_selection->selectionStart() || !m_selection->selectionEnd())
        return;
    const auto inside
        = positionsInside(*m_session, *m_selection->selectionStart(), *m_selection->selectionEnd());
    // A range without positions, such as one inside a recording gap, leaves the camera where it
    // is.
    if (inside.empty())
        return;
    if (auto camera = fitCameraToPositions(inside, kSelectionFitWidening, QSizeF(m_map->size())))
        m_map->moveTo(camera->center, camera->zoom);
}

void TrainingSessionMap::zoomIn()
{
    // The centre stays. The camera now differs from the last fitted one, so a later resize no
    // longer frames the track again.
    m_map->moveTo(m_map->camera().center, m_map->zoom() + 1);
}

void TrainingSessionMap::zoomOut()
{
    m_map->moveTo(m_map->camera().center, m_map->zoom() - 1);
}

void TrainingSessionMap::fitCameraToSessionBounds()
{
    m_fitQueued = false;
    // Nothing can be fitted without a size. m_fittedOnce stays as it was, so if no fit has been
    // made yet, the next resize queues another.
    if (m_map->width() <= 0 || m_map->height() <= 0)
        return;
    const MapCamera camera = sessionOpeningCamera(*m_session, QSizeF(m_map->size()));
    m_map->moveTo(camera.center, camera.zoom);
    m_fittedOnce = true;
    // The camera is read back from the map rather than copied from the request, so later
    // comparisons hold even if the map adjusted it.
    m_fittedCamera = m_map->camera();
}

// Requests made before the event loop turns are merged into one fit. If a resize asks with false
// and setSession then asks with true, one timer runs and the fit is forced.
void TrainingSessionMap::scheduleFit(bool evenIfMoved)
{
    // This comes before the early return so that a forced request can still upgrade a fit already
    // waiting.
    m_fitEvenIfMoved = m_fitEvenIfMoved || evenIfMoved;
    if (m_fitQueued)
        return;
    m_fitQueued = true;
    // Having the view as context drops the call if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // A fit for a new size never undoes a zoom or a drag made while it waited.
        const bool force = std::exchange(m_fitEvenIfMoved, false);
        // Unforced, the fit runs only if none was made yet or the camera is still exactly where
        // the last one left it.
        if (force || !m_fittedOnce || (m_fittedCamera && m_map->camera() == *m_fittedCamera))
            fitCameraToSessionBounds();
        // When the condition fails, fitCameraToSessionBounds doesn't run to clear the flag, and
        // without this line no fit could be queued again.
        m_fitQueued = false;
    });
}

QColor TrainingSessionMap::metricColor(const QString &key, const QColor &fallback) const
{
    // The active theme's colour for the key wins; the fallback serves when there is no theme or it
    // has no such colour.
    if (const auto theme = VelmoraThemeProvider::of(this))
        if (const auto color = theme->getColorForMetric(key))
            return *color;
    return fallback;
}

SessionTrackStyle TrainingSessionMap::trackStyle() const
{
    const bool dark = brightnessOf(this) == Brightness::Dark;
    SessionTrackStyle style;
    style.routeColor = metricColor(QStringLiteral("training.route"), defaultRouteColor(dark));
    style.selectionColor = session_graph::themeFor(this).scheme.primary;
    style.selectionColor.setAlphaF(0.8f);
    style.selectionBorder = QColor(255, 255, 255);
    style.selectionBorder.setAlphaF(0.9f);
    return style;
}

// Brings the child widgets in line with the current state. Markers are handed over on each call
// for a session with positions; lines only when asked for or when the track is marked dirty.
void TrainingSessionMap::rebuild(bool lines)
{
    m_empty = !m_session->hasPositionSamples();
    m_map->setVisible(!m_empty);
    m_controls->setVisible(!m_empty);
    if (m_profile)
        m_profile->setVisible(!m_empty && m_session->hasAltitudeSamples());
    // Without positions the view shrinks to no height and forgets its lines, so a later session
    // with positions builds them afresh.
    if (m_empty) {
        setFixedHeight(0);
        m_lines.clear();
        m_trackLines.clear();
        m_trackBuiltFrom.reset();
        m_map->setPolylines({});
        m_map->setMarkerLayers({});
        return;
    }
    if (m_height) {
        setFixedHeight(int(std::lround(*m_height)));
    } else {
        // setFixedHeight sets both the minimum and the maximum, so both must be released to let
        // the layout choose the height again.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
    rebuildControls();

    if (lines || m_trackDirty) {
        // The track's lines are kept between changes of the selection so that the map keeps
        // their projections; only the highlight is rebuilt.
        const SessionTrackStyle style = trackStyle();
        // The colours are part of the key, so a theme change rebuilds the track only if one of the
        // three really differs.
        const TrackInputs inputs {m_intensitySource, m_lapColors, style.routeColor.rgba(),
            style.selectionColor.rgba(), style.selectionBorder.rgba()};
        // Built again only from other inputs; a new session clears what they were.
        if (m_trackBuiltFrom != inputs) {
            m_trackLines = buildTrackPolylines(*m_session, m_intensitySource, m_lapColors, style);
            m_trackBuiltFrom = inputs;
        }
        m_trackDirty = false;
        // Without a notifier both ends are none.
        const std::optional<DateTime> start
            = m_selection ? m_selection->selectionStart() : std::nullopt;
        const std::optional<DateTime> end
            = m_selection ? m_selection->selectionEnd() : std::nullopt;
        // The highlight is added to a copy, so m_trackLines stays free of it and can serve the
        // next selection unchanged.
        m_lines = m_trackLines;
        auto highlight = buildSelectionPolylines(*m_session, style, start, end);
        m_lines.insert(m_lines.end(), highlight.begin(), highlight.end());
        m_map->setPolylines(m_lines);
    }

    const QColor white(Qt::white);
    MarkerLayer ends {
        {sessionStartPosition(*m_session), 15,
            metricColor(QStringLiteral("training.start"), QColor::fromRgba(0xFF4CAF50)), white, 2},
        {sessionEndPosition(*m_session), 15,
            metricColor(QStringLiteral("training.end"), QColor::fromRgba(0xFFF44336)), white, 2},
    };
    // Lap markers depend only on the session, so they are worked out once for it. eventFilter
    // tests the pointer against this same list.
    if (!m_lapMarkersMade) {
        m_lapMarkers = lapChangeMarkers(*m_session);
        m_lapMarkersMade = true;
    }
    MarkerLayer laps;
    for (const LapChangeMarker &marker : m_lapMarkers)
        laps.push_back({marker.position, kLapMarkerPx, QColor::fromRgba(0xB3000000), white, 1.5});
    MarkerLayer position;
    if (m_currentPosition)
        position.push_back({*m_currentPosition, 16, QColor(Qt::black), white, 2});
    m_map->setMarkerLayers({ends, laps, position});
    const std::array<std::optional<LatLng>, 3> overlay {
        m_currentTimeMarker, m_startPoint, m_endPoint};
    // Repaints the overlay only if one of its three points changed; camera moves reach it through
    // their own signal.
    if (m_overlayDrew != overlay) {
        m_overlayDrew = overlay;
        m_overlay->update();
    }
}

void TrainingSessionMap::rebuildControls()
{
    m_sourceSelector->setItems(availableSources());
    m_sourceSelector->setValue(m_intensitySource);
    m_styleSelector->setValue(m_tileStyle);
    m_fullScreen->setVisible(m_showFullScreen && m_onFullScreen);
}

void TrainingSessionMap::layoutChildren()
{
    m_map->setGeometry(rect());
    // The overlay's parent is the map, so it takes the map's rectangle in the map's own
    // coordinates.
    m_overlay->setGeometry(m_map->rect());
    m_controls->move(kControlsInsetPx, kControlsInsetPx);
    m_controls->raise();
    if (m_profile) {
        const int h = int(kProfileHeightPx);
        // In a view 400 high the profile starts at y = 280. It is raised after the controls and so
        // lies over them where a low view makes them meet.
        m_profile->setGeometry(0, height() - h, width(), h);
        m_profile->raise();
        m_profile->setVisible(!m_empty && m_session->hasAltitudeSamples());
    }
}

QSize TrainingSessionMap::sizeHint() const
{
    if (m_empty)
        return {0, 0};
    return {600, m_height ? int(std::lround(*m_height)) : 400};
}

void TrainingSessionMap::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
    // A first layout may hand the view a sliver before its real size: the fit for it would show
    // a long track as a dot. The track is framed again at every size until the user moves it.
    const bool untouched = !m_fittedOnce || (m_fittedCamera && m_map->camera() == *m_fittedCamera);
    // The camera is checked again when the queued fit runs, so false leaves the final decision to
    // that moment.
    if (untouched && !m_empty && width() > 0 && height() > 0)
        scheduleFit(false);
}

void TrainingSessionMap::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The user theme's route, start and end colours: the provider is known once the view has
    // its place in the window.
    auto *provider = VelmoraThemeProvider::providerOf(this);
    // Showing the view again under the same provider changes nothing, so repeated hiding and
    // showing adds no further connections.
    if (provider && provider != m_themeProvider) {
        if (m_themeProvider)
            disconnect(m_themeProvider, nullptr, this, nullptr);
        m_themeProvider = provider;
        connect(provider, &VelmoraThemeProvider::activeThemeChanged, this, [this] {
            m_trackDirty = true;
            rebuild();
        });
        // The track may have been built with fallback colours before the provider was known.
        m_trackDirty = true;
        rebuild();
    }
}

void TrainingSessionMap::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Light or dark decides the tile style and the default route colour, so both are renewed. The
    // forced fit also replaces a zoom or drag the user had made.
    if (event->type() == QEvent::PaletteChange) {
        followTheme();
        m_trackDirty = true;
        rebuild();
        scheduleFit(true);
    }
}

void TrainingSessionMap::showLapTooltip(const LapChangeMarker &marker)
{
    // The label and its timer are made at the first hover and then reused; the view owns both.
    if (!m_lapTooltip) {
        m_lapTooltip = new QLabel(this);
        m_lapTooltip->setTextFormat(Qt::PlainText);
        m_lapTooltip->setObjectName(QStringLiteral("lapChangeTooltip"));
        m_lapTooltip->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_lapTooltip->setStyleSheet(
            QStringLiteral("QLabel#lapChangeTooltip { background: rgba(0, 0, 0, 204); color: white;"
                           " border-radius: 4px; padding: 6px 8px; font-family: 'JetBrainsMono'; "
                           "font-size: 12px; }"));
        m_lapTooltipTimer = new QTimer(this);
        m_lapTooltipTimer->setSingleShot(true);
        connect(m_lapTooltipTimer, &QTimer::timeout, m_lapTooltip, &QWidget::hide);
    }
    // Moves within the same marker neither shift the label nor restart its timer, so it goes 5
    // seconds after it appeared. The next move over the marker shows it again.
    if (m_lapTooltip->isVisible() && m_lapTooltip->text() == marker.tooltip)
        return;
    m_lapTooltip->setText(marker.tooltip);
    // The label must take the size of its new text before the placement below reads it.
    m_lapTooltip->adjustSize();
    // Above the marker, 12 px off, centred on it and kept inside the map.
    const QPointF at
        = screenFromLatLng(m_map->camera(), QSizeF(m_map->size()), marker.position) + m_map->pos();
    const QSize box = m_lapTooltip->size();
    // In a view 600 wide with a label of 100, a marker at x = 20 gives 0 and one at 590 gives 500.
    // The inner max keeps the upper bound from falling below 0 when the label is wider than the
    // view, which std::clamp doesn't allow.
    const int x = std::clamp(int(at.x()) - box.width() / 2, 0, std::max(0, width() - box.width()));
    // For a marker at y = 200 and a label 30 high: 200 - 5 - 12 - 30 = 153. Near the top edge it
    // stops at 0.
    const int y = std::max(0, int(at.y() - kLapMarkerPx / 2) - 12 - box.height());
    m_lapTooltip->move(x, y);
    m_lapTooltip->show();
    m_lapTooltip->raise();
    m_lapTooltipTimer->start(kLapTooltipMs);
}

bool TrainingSessionMap::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_map && event->type() == QEvent::MouseMove) {
        const auto *move = static_cast<QMouseEvent *>(event);
        const QSizeF size(m_map->size());
        const LapChangeMarker *hit = nullptr;
        for (const LapChangeMarker &marker : m_lapMarkers) {
            // The area tested is 4 px larger than the drawn marker, which makes it easier to hit.
            // Where markers overlap, the first in the list wins.
            if (markerScreenRect(m_map->camera(), size, marker.position, kLapMarkerPx + 4)
                    .contains(move->position())) {
                hit = &marker;
                break;
            }
        }
        if (hit) {
            m_map->setCursor(Qt::PointingHandCursor);
            showLapTooltip(*hit);
        } else {
            m_map->unsetCursor();
            if (m_lapTooltip)
                m_lapTooltip->hide();
        }
    }
    // The base class returns false here, so the map still receives the move and can use it for
    // dragging.
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora

#include "moc_training_session_map.cpp"
