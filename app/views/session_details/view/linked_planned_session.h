#pragma once

#include "core/foundation/types/date_time.h"
#include "features/planning/planned_training_session.h"
#include "features/planning/session_links.h"
#include "features/planning/workout_template.h"
#include "views/session_details/view/linked_planned_session_services.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

/// Shade 400 of the workout type's colour on a dark theme, shade 600 on a light one.
uint32_t plannedWorkoutTypeColor(const QString &workoutType, bool dark);

/// The planned session the training session is linked to, with its template toggle and unlink.
/// The lookup runs once, on a worker; nothing is shown without a link, plan or template.
class LinkedPlannedSessionWidget : public QWidget
{
    Q_OBJECT
public:
    LinkedPlannedSessionWidget(QString trainingSessionId, LinkedPlannedSessionServices services,
        std::function<void()> onUnlinked,
        std::function<void(std::optional<TrainingSessionTemplate>)> onTemplateGraphToggled,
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
    LinkedPlannedSessionServices m_services;
    std::function<void()> m_onUnlinked;
    std::function<void(std::optional<TrainingSessionTemplate>)> m_onToggled;
    bool m_loading = true;
    bool m_unlinking = false;
    bool m_showTemplateGraph = false;
    std::optional<SessionLink> m_link;
    std::optional<PlannedTrainingSession> m_plan;
    std::optional<TrainingSessionTemplate> m_template;
    QString m_linkTypeLabel;
    QWidget *m_content = nullptr;
};

} // namespace velmora
