#pragma once

#include "core/foundation/types/date_time.h"
#include "kit/ui_kit/context_menu/velmora_menu_item.h"
#include "views/session_comparison/comparison_hover.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QScrollArea;
class QStackedLayout;

namespace velmora {

class MultiSessionChart;
class TrainingMultiSessionGraphProvider;

/// The workbench's comparison graph: the provider's series in one chart or one chart per
/// variable under a toolbar. The trackball reports the session and time under it through
/// onHover; a position set from outside is shown without being reported back.
class TrainingMultiSessionGraph : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kToolbarMenubarWidth = 520;

    TrainingMultiSessionGraph(TrainingMultiSessionGraphProvider *provider,
        std::function<void(const QString &sessionId, const DateTime &time)> onHover,
        std::function<void()> onHoverEnd, QWidget *parent = nullptr);
    ~TrainingMultiSessionGraph() override;

    /// The workbench's graph hover observable: a position shows it, none hides the trackball.
    void setExternalHoverPosition(const std::optional<GraphHoverPosition> &position);
    void showPointAt(const QString &sessionId, const DateTime &time);
    void hidePoint();

    /// "no_sessions", "loading", "empty_state", "no_data_state" or "charts".
    QString shownState() const { return m_state; }
    /// "more" or "menubar"; empty without a toolbar.
    QString toolbarForm() const { return m_toolbarForm; }
    QWidget *toolbar() const { return m_toolbar; }
    std::vector<MultiSessionChart *> charts() const;
    QStringList chartIdentities() const;
    bool suppressesNextTrackballChange() const { return m_suppressNext; }
    /// The popup the "More" button opens (also for tests).
    std::vector<VelmoraMenuItem> overflowMenu() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void rebuildToolbar();
    void rebuildContent();
    MultiSessionChart *makeChart(const QString &identity, const QString &variable, bool single);
    void handleTrackballChange(MultiSessionChart *chart, std::optional<std::pair<int, int>> point);

    QPointer<TrainingMultiSessionGraphProvider> m_provider;
    std::function<void(const QString &, const DateTime &)> m_onHover;
    std::function<void()> m_onHoverEnd;
    std::optional<GraphHoverPosition> m_external;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_message = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_toolbar = nullptr;
    QWidget *m_content = nullptr;
    QString m_toolbarForm;
    QString m_state;
    QStringList m_identities;
    std::vector<QPointer<MultiSessionChart>> m_charts;
    bool m_suppressNext = false;
    bool m_showingExternal = false;
};

} // namespace velmora
