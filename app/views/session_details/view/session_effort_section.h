#pragma once

#include "views/session_details/view/session_details_rules.h"

#include <QWidget>

class QVBoxLayout;

namespace velmora {
struct SessionSectionServices;
}

namespace velmora::session_details {

/// "TRAINING LOAD": the effort, its impact on fatigue, fitness and form, and a recommendation.
/// Loads the stored load history on a worker.
class SessionEffortSection : public QWidget
{
    Q_OBJECT
public:
    SessionEffortSection(const TrainingSession &session, const SessionSectionServices &services,
        QWidget *parent = nullptr);
    bool isLoading() const { return m_loading; }
    const EffortSnapshots &snapshots() const { return m_snapshots; }
    double totalEffort() const { return m_effort; }

Q_SIGNALS:
    void loaded();

private:
    void showData();

    EffortKind m_kind;
    double m_effort = 0;
    EffortSnapshots m_snapshots;
    bool m_loading = true;
    QVBoxLayout *m_layout;
};

} // namespace velmora::session_details
