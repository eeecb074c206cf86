#pragma once

#include "kit/components/tabs/velmora_explorer_tab.h"
#include "views/sleep_explorer/sleep_workbench_data.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVariantAnimation;
class QVBoxLayout;

namespace velmora {

class SleepExplorerState;
class SleepMultiSessionGraph;
class SleepMultiSessionGraphProvider;
class VelmoraButtonDestructive;
class VelmoraIconButton;

/// One workbench night as the kit's explorer tab: a moon, the night's date, its colour (faint,
/// strong under the pointer) and a close button. It reports the pointer entering and leaving.
class SleepExplorerTab : public VelmoraExplorerTab
{
    Q_OBJECT
public:
    SleepExplorerTab(const SleepWorkbenchData &night, std::optional<QColor> color,
        std::function<void()> onRemove, std::function<void(bool hovered)> onHover,
        QWidget *parent = nullptr);

    QString nightId() const { return m_id; }
    /// The background now: the colour at 30 %, 70 % under the pointer.
    QColor background() const { return currentBackground(); }

private:
    QString m_id;
};

/// The right half of the sleep explorer: "Clear Workbench", a tab per workbench night and the
/// multi-night graph of them (or the empty state while there are none).
class SleepExplorerWorkbenchWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SleepExplorerWorkbenchWidget(SleepExplorerState *state, QWidget *parent = nullptr);

    SleepMultiSessionGraphProvider *graphProvider() const { return m_provider; }
    /// The graph while the workbench holds nights, else null.
    SleepMultiSessionGraph *graph() const { return m_graph; }
    VelmoraButtonDestructive *clearButton() const { return m_clear; }
    std::vector<SleepExplorerTab *> tabs() const { return m_tabs; }
    /// The empty-state block while the workbench is empty, else null.
    QWidget *emptyState() const { return m_emptyBlock; }
    /// The graph area that is fading out after a switch, else null. Its graph slot shows the
    /// "Add sleep sessions to display graph." box when no night is left.
    QWidget *leavingContent() const { return m_leaving; }
    VelmoraIconButton *viewToggle() const { return m_toggle; }
    bool isMaximized() const { return m_maximized; }
    /// Rebuilds now (a change is otherwise shown on the next turn).
    void rebuildNow();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void finishLeaving();
    void scheduleRebuild();
    void rebuild();
    void rebuildTabs();
    void rebuildGraphArea();
    void enterContent(QWidget *content);
    void placeToggle();
    void sizeGraphArea();

    QPointer<SleepExplorerState> m_state;
    SleepMultiSessionGraphProvider *m_provider;
    VelmoraButtonDestructive *m_clear;
    QWidget *m_tabHolder;
    std::vector<SleepExplorerTab *> m_tabs;
    QStringList m_tabIds;
    std::vector<std::optional<QRgb>> m_tabColors;
    QWidget *m_graphArea;
    QVBoxLayout *m_graphColumn;
    QWidget *m_content = nullptr;
    QPointer<QWidget> m_leaving;
    SleepMultiSessionGraph *m_graph = nullptr;
    QWidget *m_emptyBlock = nullptr;
    VelmoraIconButton *m_toggle = nullptr;
    std::optional<bool> m_shownWithNights;
    bool m_maximized = false;
    bool m_pending = false;
    QVariantAnimation *m_entrance;
};

} // namespace velmora
