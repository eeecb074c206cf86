#pragma once

#include "core/types/date_time.h"
#include "data/database/session_link_type.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace velmora {

class ServiceRegistry;

// What the linked planned session reads of the planning stores. The planning subsystem
// registers its repositories under these interfaces; until it does, the view shows nothing.
namespace linked_plan {

struct SessionLink
{
    QString id;
    QString plannedSessionId;
    QString trainingSessionId;
    SessionLinkType linkType = SessionLinkType::automatic;
    DateTime createdDate;
    std::optional<QString> notes;
};

struct PlannedTrainingSession
{
    QString id;
    QString templateId;
    QDate scheduledDate;
};

/// A planned workout's template: only what the panel shows.
struct TrainingSessionTemplate
{
    QString id;
    QString title;
    QString workoutType; ///< "swim", "bike", "run", "xTrain", "mtb", "strength", "xcSki", "rowing", "walk", "other"
};

/// Read and delete failures come back as an empty list or false, never as exceptions.
class AbstractSessionLinkRepository
{
public:
    virtual ~AbstractSessionLinkRepository() = default;
    virtual std::vector<SessionLink> getLinksForTrainingSession(const QString &trainingSessionId) = 0;
    virtual bool deleteSessionLink(const QString &linkId) = 0;
};

class AbstractPlannedTrainingSessionRepository
{
public:
    virtual ~AbstractPlannedTrainingSessionRepository() = default;
    virtual std::vector<PlannedTrainingSession> getPlannedSessions() = 0;
};

class AbstractTrainingSessionTemplateRepository
{
public:
    virtual ~AbstractTrainingSessionTemplateRepository() = default;
    virtual std::vector<TrainingSessionTemplate> getTemplates() = 0;
};

/// Shade 400 of the workout type's colour on a dark theme, shade 600 on a light one.
uint32_t workoutTypeColor(const QString &workoutType, bool dark);

} // namespace linked_plan

/// The planned session the training session is linked to, with its template toggle and unlink.
/// The lookup runs once, on a worker; nothing is shown without a link, plan or template.
class LinkedPlannedSessionWidget : public QWidget
{
    Q_OBJECT
public:
    LinkedPlannedSessionWidget(QString trainingSessionId, ServiceRegistry &registry, std::function<void()> onUnlinked,
        std::function<void(std::optional<linked_plan::TrainingSessionTemplate>)> onTemplateGraphToggled,
        QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isUnlinking() const { return m_unlinking; }
    bool showsPanel() const { return m_plan && m_template; }
    QString linkTypeLabel() const { return m_linkTypeLabel; }
    void toggleTemplateGraph();
    void unlinkSession();

Q_SIGNALS:
    void changed();

private:
    void rebuild();

    QString m_trainingSessionId;
    ServiceRegistry &m_registry;
    std::function<void()> m_onUnlinked;
    std::function<void(std::optional<linked_plan::TrainingSessionTemplate>)> m_onToggled;
    bool m_loading = true;
    bool m_unlinking = false;
    bool m_showTemplateGraph = false;
    std::optional<linked_plan::SessionLink> m_link;
    std::optional<linked_plan::PlannedTrainingSession> m_plan;
    std::optional<linked_plan::TrainingSessionTemplate> m_template;
    QString m_linkTypeLabel;
    QWidget *m_content = nullptr;
};

} // namespace velmora
