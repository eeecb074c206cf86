#pragma once

#include "features/agent/ui/models/agent_message.h"

#include <QWidget>

class QVBoxLayout;

namespace velmora {

/// The plan of the running answer above the composer: the step count, a segmented bar while
/// unfinished and the steps grouped as done, running and waiting. A finished plan folds once.
class AgentPlanProgressHeader : public QWidget
{
    Q_OBJECT
public:
    AgentPlanProgressHeader(
        QList<PlanStep> steps, bool isExecuting, bool finnish = false, QWidget *parent = nullptr);

    /// An update from the page; the folding rule runs again.
    void setPlan(QList<PlanStep> steps, bool isExecuting);
    bool isExpanded() const { return m_expanded; }
    bool isAutoCollapsed() const { return m_autoCollapsed; }
    void toggle();
    void copyPlanToClipboard();

protected:
    void changeEvent(QEvent *event) override;

private:
    /// The plan speaks Finnish when asked to or when the interface does.
    bool finnishNow() const;
    void applyFolding();
    void rebuild();

    QList<PlanStep> m_steps;
    bool m_executing;
    bool m_finnish;
    bool m_expanded = true;
    bool m_autoCollapsed = false;
    QVBoxLayout *m_layout;
    QWidget *m_card = nullptr;
    // The theme the plan was drawn in; its colours are taken when drawn.
    bool m_drawnDark = false;
    bool m_themeRedrawQueued = false;
};

} // namespace velmora
