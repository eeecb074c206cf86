#pragma once

#include "core/foundation/common/paced_turns.h"
#include "features/analytics/split_analysis/split_analysis.h"
#include "features/routes/data/route_store.h"
#include "features/training_queries/queries/training_session_queries.h"
#include "stores/training/model/training_session.h"

#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace velmora {

class GraphSettingsNotifier;
class SessionSelectionNotifier;
struct SessionDetailsServices;
namespace session_details {
class PowerCurvesAhead;
struct SessionHead;
class TrainingLoadAhead;
} // namespace session_details
class TrainingSessionDetailsController;
class VelmoraIconButton;

/// One stored training session on one scrolling page: actions, title and tags, key figures,
/// statistics, notes, efficiency, the sample graph, zones, power curve, training load,
/// biomechanics and laps. The view owns its details controller, its graph settings and its
/// selection; they end with it. Store reads run in the background.
class TrainingSessionDetails : public QWidget
{
    Q_OBJECT
public:
    TrainingSessionDetails(
        TrainingSession session, SessionDetailsServices services, QWidget *parent = nullptr);
    /// The first screen (map band, actions, title and tags, key figures) from the session's
    /// rows while its samples load; fillSamples builds the rest below it.
    TrainingSessionDetails(const session_details::SessionHead &head,
        SessionDetailsServices services, QWidget *parent = nullptr);
    ~TrainingSessionDetails() override;

    /// The session shown from its rows, now with its samples: the map and the sections below
    /// the key figures are built; what is shown stays where it is.
    /// heldSplit: the split of its stored rows from the same read, when that read worked it
    /// out (the efficiency section then reads no rows of its own).
    void fillSamples(TrainingSession session,
        std::optional<std::optional<SplitAnalysis>> heldSplit = std::nullopt);
    /// The split of the stored rows of the session as given, from the read that brought it
    /// (before the page is built: its efficiency section then reads no rows of its own).
    void holdSplit(std::optional<std::optional<SplitAnalysis>> split);
    /// Shown from the session's rows; fillSamples has not come yet.
    bool isWaitingForSamples() const { return m_samplesPending; }

    TrainingSessionDetailsController *controller() const { return m_controller; }
    /// The section of the name ("section_statistics" …), or null when the session has none.
    QWidget *section(const QString &objectName) const;
    /// The object names of the sections shown, top to bottom.
    QStringList sectionNames() const;
    /// The sections' content has been built (for the loads of their own, see their objects).
    int buildCount() const { return m_builds; }
    /// Parts of the page are still to be built, one a turn of the event loop; rebuilt() follows.
    bool isBuilding() const { return !m_laterParts->empty(); }
    /// The page is still building or waits for the samples, or a part of it still waits for a
    /// load of its own (the
    /// efficiency, effort, power curve and optimal zone sections, the sample graphs, the
    /// settings): false once everything it shows has its data.
    bool isLoadingParts() const;

    /// The notes dialog's save, as the dialog calls it; done runs with the outcome.
    void saveNotes(const QString &notes, std::function<void(bool)> done = {});
    /// Adds a tag of a new type by name to the session.
    void addTagByName(const QString &name, std::function<void(bool)> done = {});
    void deleteTag(const QString &tagId);
    /// Opens the trim view on the session as shown.
    void openTrim();
    /// Opens the tag menu under the "Tag options" button: "Tag session", then one entry per
    /// stored tag type.
    void showTagMenu();
    /// Opens the assign-tag dialog on the session; a save says "Tags assigned".
    void openAssignTagDialog();
    /// Places a tag of the type on the session, as the menu's entries do.
    void assignTagType(
        const QString &abstractTagId, const QString &name, std::function<void(bool)> done = {});
    /// Opens the sample graph in a dialog of its own.
    void showGraphFullScreen();
    /// Opens the session map in a dialog of 90 % of the window, sharing the selection.
    void showMapFullScreen();
    /// The saved route the session was matched to, once read.
    const std::optional<SavedRoute> &matchedRoute() const { return m_matchedRoute; }
    /// Reads the session's route match again (after a route was saved from it).
    void loadMatchedRoute();

Q_SIGNALS:
    void rebuilt();
    void matchedRouteLoaded();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TrainingSessionDetails(TrainingSession session, std::optional<bool> headMapBand,
        SessionDetailsServices services, QWidget *parent);
    void rebuild();
    QWidget *buildContent(QWidget *parent);
    /// The sections from the statistics down, appended to the content's column.
    void buildBody(QWidget *content, QVBoxLayout *column);
    void showKeyFigures();
    QWidget *buildMapBand(QWidget *parent);
    void addMapPart(QWidget *band);
    QWidget *buildMap(QWidget *band, QVBoxLayout *layout);

    std::shared_ptr<const SessionDetailsServices> m_services;
    TrainingSessionDetailsController *m_controller = nullptr;
    GraphSettingsNotifier *m_graphSettings = nullptr;
    SessionSelectionNotifier *m_selection = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_contentRow = nullptr; ///< centres the content on wide pages
    QWidget *m_mapBand = nullptr;
    std::shared_ptr<const TrainingSession> m_shared;
    QVBoxLayout *m_scrollColumn = nullptr;
    QVBoxLayout *m_mapColumn = nullptr;
    QVBoxLayout *m_contentColumn = nullptr; ///< the built content's column, else null
    QScrollArea *m_scroll = nullptr;
    QWidget *m_figures = nullptr;
    bool m_narrow = false;
    bool m_samplesPending = false;
    // The split that came with the samples, good for the session it came with only.
    std::optional<std::optional<SplitAnalysis>> m_heldSplit;
    std::shared_ptr<const TrainingSession> m_heldSplitOf;
    bool m_headMapBand = false; ///< while the samples load: the store holds a position
    int m_builds = 0;
    PartsByTurn *m_laterParts = new PartsByTurn(
        [this] {
            // The first screen alone is not a build of the page.
            if (m_samplesPending)
                return;
            ++m_builds;
            Q_EMIT rebuilt();
        },
        this);
    QWidget *m_tagButton = nullptr;
    void showMatchedRoute();
    std::optional<SavedRoute> m_matchedRoute;
    QObject *m_routeReads = nullptr;
    QWidget *m_routeBadge = nullptr;
    QLabel *m_routeBadgeText = nullptr;
    VelmoraIconButton *m_routeButton = nullptr;
};

/// The session's sample graph over most of the window, with its own details controller.
class TrainingGraphFullScreenDialog : public QWidget
{
    Q_OBJECT
public:
    TrainingGraphFullScreenDialog(const TrainingSession &session, std::vector<QColor> lapColors,
        std::shared_ptr<const SessionDetailsServices> services, std::function<void()> onClose,
        QWidget *parent = nullptr);
    TrainingSessionDetailsController *controller() const { return m_controller; }

private:
    TrainingSessionDetailsController *m_controller;
};

/// Loads the session of an id and shows its details, a not-found page or a load error with
/// "Retry", which loads again.
class TrainingSessionDetailsWithQuery : public QWidget
{
    Q_OBJECT
public:
    using Loader = std::function<Result<std::optional<TrainingSession>>()>;
    using LoaderWithSplit = std::function<Result<std::optional<TrainingSessionWithSplit>>()>;
    using HeadLoader = std::function<Result<std::optional<session_details::SessionHead>>()>;
    TrainingSessionDetailsWithQuery(
        QString sessionId, SessionDetailsServices services, QWidget *parent = nullptr);
    /// Loads with the given call instead of the stores (on a worker all the same).
    TrainingSessionDetailsWithQuery(QString sessionId, SessionDetailsServices services,
        Loader loader, QWidget *parent = nullptr);
    /// The same, with the first screen from `head` (on a worker) while `loader` reads.
    TrainingSessionDetailsWithQuery(QString sessionId, SessionDetailsServices services,
        Loader loader, HeadLoader head, QWidget *parent = nullptr);

    QString sessionId() const { return m_sessionId; }
    /// "loading", "details", "not_found" or "error"; "loading" until the session is in with its
    /// samples, while details() may already show its first screen.
    QString state() const { return m_state; }
    TrainingSessionDetails *details() const { return m_details; }
    void retry();

Q_SIGNALS:
    void stateChanged();

private:
    void load();
    void showPage(QWidget *page);
    void show(QWidget *page, const QString &state);

    QString m_sessionId;
    std::shared_ptr<const SessionDetailsServices> m_services;
    LoaderWithSplit m_loader;
    HeadLoader m_headLoader;
    QObject *m_headReads = nullptr;
    int m_loads = 0;
    QVBoxLayout *m_layout;
    QWidget *m_page = nullptr;
    TrainingSessionDetails *m_details = nullptr;
    session_details::TrainingLoadAhead *m_loadAhead = nullptr;
    session_details::PowerCurvesAhead *m_powerCurvesAhead = nullptr;
    QString m_state;
};

} // namespace velmora
