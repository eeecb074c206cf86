#pragma once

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

/// One workbench night as a chip: an icon, the night's date, its colour (faint, strong under the
/// pointer) and a close button. It reports the pointer entering and leaving.
class SleepExplorerTab : public QWidget
{
    Q_OBJECT
public:
    SleepExplorerTab(const SleepWorkbenchData &night, std::optional<QColor> color,
        std::function<void()> onRemove, std::function<void(bool hovered)> onHover,
        QWidget *parent = nullptr);

    QString nightId() const { return m_id; }
    QString label() const;
    VelmoraIconButton *closeButton() const { return m_close; }
    bool isHovered() const { return m_hovered; }
    /// The background now: the colour at 30 %, 70 % under the pointer.
    QColor background() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_id;
    std::optional<QColor> m_color;
    std::function<void(bool)> m_onHover;
    QLabel *m_label;
    VelmoraIconButton *m_close;
    bool m_hovered = false;
    double m_strength = 0.3;
    QVariantAnimation *m_fade;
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
    VelmoraIconButton *viewToggle() const { return m_toggle; }
    bool isMaximized() const { return m_maximized; }
    /// Rebuilds now (a change is otherwise shown on the next turn).
    void rebuildNow();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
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
    SleepMultiSessionGraph *m_graph = nullptr;
    QWidget *m_emptyBlock = nullptr;
    VelmoraIconButton *m_toggle = nullptr;
    std::optional<bool> m_shownWithNights;
    bool m_maximized = false;
    bool m_pending = false;
    QVariantAnimation *m_entrance;
};

} // namespace velmora
