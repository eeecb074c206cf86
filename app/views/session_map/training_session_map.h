#pragma once

#include "core/foundation/types/date_time.h"
#include "kit/ui_kit/slippy_map/tile_source.h"
#include "stores/training/model/training_session.h"
#include "views/session_graph/controller/session_selection_notifier.h"
#include "views/session_map/training_session_map_rules.h"
#include "views/session_map/training_session_map_services.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QTimer;

namespace velmora {

class ElevationProfileGraph;
class HttpClient;
class ServiceRegistry;
class SessionSelectionNotifier;
class SlippyMapWidget;
class TileCache;
template<typename T> class VelmoraDropdownButton;

/// The GPS track of one session over raster tiles: lap by lap or coloured by the intensity of a
/// sample, start, end, lap-change, position and current-time markers, a time range chosen by two
/// taps that the session's graphs share through the selection notifier (and one chosen there
/// framed here), and a control row (intensity source, tile style, zoom, full screen). The tile
/// style follows the theme. A session without positions shows nothing.
///
class TrainingSessionMap : public QWidget
{
    Q_OBJECT
public:
    TrainingSessionMap(const TrainingSessionMapServices &services,
        std::shared_ptr<const TrainingSession> session, QWidget *parent = nullptr);
    ~TrainingSessionMap() override;

    // What the host sets; each change redraws.
    void setSession(std::shared_ptr<const TrainingSession> session);
    const TrainingSession &session() const { return *m_session; }
    /// The selection shared with the session's graphs; null detaches.
    void setSelectionNotifier(SessionSelectionNotifier *notifier);
    SessionSelectionNotifier *selectionNotifier() const { return m_selection; }
    /// The details view's current time and the position found for it.
    void setCurrentTime(std::optional<DateTime> time, std::optional<LatLng> position);
    void setLapColors(std::vector<QColor> colors);
    /// None: the height the parent offers.
    void setMapHeight(std::optional<double> height);
    /// The zoom pair gains the full-screen button when shown is true and the action is set.
    void setFullScreenAction(std::function<void()> onFullScreen, bool showButton);
    /// The elevation profile along the bottom edge, 120 high, when the session has altitudes;
    /// its hover reports the time under the pointer (none on leave).
    void showElevationProfile(std::function<void(std::optional<DateTime>)> onHover);
    ElevationProfileGraph *elevationProfile() const { return m_profile; }

    // State, for the controls and tests.
    IntensitySource intensitySource() const { return m_intensitySource; }
    void setIntensitySource(IntensitySource source);
    std::vector<IntensitySource> availableSources() const;
    TileStyle tileStyle() const { return m_tileStyle; }
    void setTileStyle(TileStyle style);
    bool isMapSelecting() const { return m_isMapSelecting; }
    std::optional<LatLng> selectionStartPoint() const { return m_startPoint; }
    std::optional<LatLng> selectionEndPoint() const { return m_endPoint; }
    const std::optional<DateTime> &currentTime() const { return m_currentTime; }
    const std::vector<MapPolyline> &polylines() const { return m_lines; }
    SlippyMapWidget *map() const { return m_map; }
    QWidget *controls() const { return m_controls; }
    bool isEmptySession() const { return m_empty; }

    /// A tap at a map position: the first starts a selection ("A"), the second ends it ("B").
    void handleMapTap(const LatLng &position);
    void zoomIn();
    void zoomOut();
    void fitCameraToSessionBounds();
    /// Frames the positions inside the shared selection.
    void handleSelectionChange();

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Overlay;
    void followTheme();
    void showLapTooltip(const LapChangeMarker &marker);
    /// Frames the track on a later turn; a fit for a resize (evenIfMoved false) is dropped
    /// when the user moved the camera meanwhile.
    void scheduleFit(bool evenIfMoved);
    void clearSelection();
    void onSelectionChanged();
    /// Markers and controls; lines false keeps the polylines as they are.
    void rebuild(bool lines = true);
    void rebuildControls();
    void layoutChildren();
    SessionTrackStyle trackStyle() const;
    QColor metricColor(const QString &key, const QColor &fallback) const;

    std::shared_ptr<const TrainingSession> m_session;
    TileSource m_tiles;
    SlippyMapWidget *m_map = nullptr;
    Overlay *m_overlay = nullptr;
    QWidget *m_controls = nullptr;
    VelmoraDropdownButton<IntensitySource> *m_sourceSelector = nullptr;
    VelmoraDropdownButton<TileStyle> *m_styleSelector = nullptr;
    QWidget *m_fullScreen = nullptr;
    ElevationProfileGraph *m_profile = nullptr;
    QLabel *m_lapTooltip = nullptr;
    QTimer *m_lapTooltipTimer = nullptr;

    QPointer<SessionSelectionNotifier> m_selection;
    QPointer<QObject> m_themeProvider;
    bool m_isMapSelecting = false;
    std::optional<DateTime> m_mapSelectionStartTime;
    std::optional<LatLng> m_startPoint;
    std::optional<LatLng> m_endPoint;
    IntensitySource m_intensitySource = IntensitySource::none;
    TileStyle m_tileStyle = TileStyle::dark;

    std::optional<DateTime> m_currentTime;
    std::optional<LatLng> m_currentPosition;
    std::optional<LatLng> m_currentTimeMarker;
    std::vector<QColor> m_lapColors;
    std::optional<double> m_height;
    std::function<void()> m_onFullScreen;
    bool m_showFullScreen = false;

    std::vector<MapPolyline> m_lines;
    std::vector<MapPolyline> m_trackLines;
    bool m_trackDirty = true;
    /// What m_trackLines were built from: a restyle to the same colours (the page's polish,
    /// the theme found at the first show) keeps them, and with them the map's projection.
    struct TrackInputs
    {
        IntensitySource source = IntensitySource::none;
        std::vector<QColor> lapColors;
        QRgb route = 0, selection = 0, border = 0;
        bool operator==(const TrackInputs &) const = default;
    };
    std::optional<TrackInputs> m_trackBuiltFrom;
    /// The points the overlay last drew (time marker, selection start and end): a rebuild that
    /// leaves them does not repaint the overlay, and with it the map and its controls.
    std::optional<std::array<std::optional<LatLng>, 3>> m_overlayDrew;
    std::vector<LapChangeMarker> m_lapMarkers;
    bool m_lapMarkersMade = false;
    bool m_empty = true;
    bool m_fitQueued = false;
    bool m_fitEvenIfMoved = false;
    bool m_fittedOnce = false;
    std::optional<MapCamera> m_fittedCamera; ///< the camera the last fit chose
};

} // namespace velmora
