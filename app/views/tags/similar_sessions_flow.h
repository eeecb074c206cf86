#pragma once

#include "core/foundation/types/crumb_trail_location.h"
#include "core/foundation/types/result.h"
#include "features/training_queries/similarity/session_similarity_models.h"
#include "models/tags/abstract_tag_model.h"
#include "models/tags/tag_model.h"
#include "views/tags/tag_screen_rules.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace velmora {

class VelmoraButton;
class VelmoraCheckbox;
class VelmoraProgressIndicator;
template<typename T> class VelmoraDropdownButton;

/// What the flow shows: the similar sessions with their scores, and the thinned route of each
/// session that has positions (the search returns sessions without their samples).
struct SimilarSessionsData
{
    SimilarSessionsResult result;
    std::map<QString, std::vector<CrumbTrailLocation>> routes;
};

/// The search and the routes of its sessions, for a worker.
Result<SimilarSessionsData> loadSimilarSessions(
    const TagScreenServices &services, const QString &sessionId);

/// One similar session: a checkbox, the route preview when it has positions, its type, start
/// and figures, and the similarity badge. A tap anywhere toggles it.
class SimilarSessionRow : public QWidget
{
    Q_OBJECT
public:
    SimilarSessionRow(const TrainingSessionWithTags &session, std::optional<double> score,
        const std::vector<CrumbTrailLocation> &route, bool selected, std::function<void()> onToggle,
        QWidget *parent = nullptr);
    const TrainingSessionWithTags &session() const { return m_session; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    /// The badge's text and colour.
    QLabel *badge() const { return m_badge; }
    QColor badgeColor() const { return m_badgeColor; }
    bool hasRoutePreview() const { return m_hasRoute; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TrainingSessionWithTags m_session;
    bool m_selected;
    std::function<void()> m_onToggle;
    VelmoraCheckbox *m_check;
    QWidget *m_card;
    QLabel *m_badge;
    QColor m_badgeColor;
    bool m_hasRoute = false;
};

/// The flow's content once the sessions are known: the tag selector, the sessions and the
/// footer with the assignment.
class SimilarSessionsContent : public QWidget
{
    Q_OBJECT
public:
    SimilarSessionsContent(TagScreenServices services, SimilarSessionsData data,
        std::vector<TagModel> preselected, bool scrollsItself, QWidget *toastContext,
        std::function<void(bool)> close, QWidget *parent = nullptr);

    const std::vector<TagModel> &selectedTags() const { return m_selectedTags; }
    const std::vector<TrainingSessionWithTags> &selectedSessions() const
    {
        return m_selectedSessions;
    }
    /// The types the dropdown offers: those no selected tag has.
    std::vector<AbstractTagModel> offeredTypes() const;
    bool tagsLoaded() const { return m_tagsLoaded; }
    bool isAssigning() const { return m_assigning; }
    std::vector<SimilarSessionRow *> rows() const { return m_rows; }
    QString hintText() const;
    QString footerText() const;
    bool canAssign() const;

    void addTag(const AbstractTagModel &type);
    void removeTag(const QString &abstractTagId);
    void toggleSession(const QString &sessionId);
    void assignTagsToSelectedSessions();

Q_SIGNALS:
    void tagsLoadedChanged();
    void assigningChanged(bool assigning);

private:
    void refresh();
    void rebuildChips();

    TagScreenServices m_services;
    SimilarSessionsData m_data;
    std::vector<TagModel> m_preselected;
    QWidget *m_toastContext;
    std::function<void(bool)> m_close;
    std::vector<TrainingSessionWithTags> m_selectedSessions;
    std::vector<TagModel> m_selectedTags;
    std::vector<AbstractTagModel> m_abstractTags;
    bool m_tagsLoaded = false;
    bool m_assigning = false;
    VelmoraDropdownButton<AbstractTagModel> *m_dropdown;
    QWidget *m_chips;
    QLabel *m_hint;
    QLabel *m_footer;
    VelmoraButton *m_assign;
    VelmoraProgressIndicator *m_spinner;
    std::vector<SimilarSessionRow *> m_rows;
    QObject *m_tagRequests;
};

/// The flow's body: it asks for the similar sessions once, when it is made, and shows the
/// loading state, the error or the content.
class SimilarSessionsQueryBody : public QWidget
{
    Q_OBJECT
public:
    enum class State { loading, error, content };

    SimilarSessionsQueryBody(TagScreenServices services, QString sessionId,
        std::vector<TagModel> tags, bool scrollsItself, QWidget *toastContext,
        std::function<void(bool)> close, QWidget *parent = nullptr);

    State state() const { return m_state; }
    SimilarSessionsContent *content() const { return m_content; }

Q_SIGNALS:
    void stateChanged();

private:
    void showError(const QString &message);

    TagScreenServices m_services;
    QString m_sessionId;
    std::vector<TagModel> m_tags;
    bool m_scrollsItself;
    QWidget *m_toastContext;
    std::function<void(bool)> m_close;
    State m_state = State::loading;
    QVBoxLayout *m_layout;
    QWidget *m_loading;
    SimilarSessionsContent *m_content = nullptr;
};

/// Offers the tags just given to one session to the sessions that resemble it: a 550 × 520
/// dialog on windows of 850 px and wider, a page sheet below. Returns at once; onClosed runs
/// when the flow has closed.
void showSimilarSessionsTaggingFlow(QWidget *context, TagScreenServices services,
    std::vector<TagModel> tags, QString sessionId, std::function<void()> onClosed = {});

} // namespace velmora
