// The graph editors: metric rows, limit editors, the graph frame and the graph widget editor.
#pragma once

#include "core/foundation/types/value.h"
#include "kit/graph_editors/metric_list/graph_editor_widgets.h"
#include "kit/graph_editors/metric_list/graph_limit_editor.h"
#include "kit/ui_kit/dialog/modal_overlay.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/theme/app_theme.h"
#include "models/graph_data/graph_configuration.h"
#include "models/widget_models/velmora_variable.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;
class QVariantAnimation;

namespace velmora {

class GraphVariableSelectorCompact;
class GraphDataSelectorMobileLayout;
class ModalOverlay;
class QuerableMetricsDropdown2;
class VelmoraIconButton;

/// What a metric row is built from; the owner hands a new set after every change it stores.
struct GraphDataSelectorInputs
{
    VelmoraVariable variable;
    GraphConfiguration configuration;
    QColor color;
    CoordinatesType coordinatesType = CoordinatesType::box;
    std::vector<GraphLimit> limits;
    std::vector<VelmoraVariable> otherVariables;
    VariableSelectorLayoutType layoutType = VariableSelectorLayoutType::desktop;
    bool isSubRangeVariable = false;
    std::optional<VelmoraTimeRange> graphTimeRange;
    std::vector<VelmoraFilter> graphFilters;
    std::vector<ValueMap> data;

    /// Whether a row for other shows the same widgets: the series and the graph's own range and
    /// filters are read only when the user acts, so a fetch or a range change builds nothing.
    bool drawsLike(const GraphDataSelectorInputs &other) const;
};

/// What a metric row asks of its owner; each is called at most once per user action.
struct GraphDataSelectorCallbacks
{
    std::function<void(const VelmoraVariable &)> onChanged;
    std::function<void(const VelmoraVariable &)> onRemove;
    std::function<void(const VelmoraVariable &)> onCopy;
    std::function<void()> onMoveUp;
    std::function<void()> onMoveDown;
    std::function<void()> onClearTimeRange;
};

/// The editor of one graph variable. It never keeps the variable: every edit is a copy made
/// with copyWith handed to onChanged, and the row shows it once the owner calls setInputs.
/// The layout type picks the desktop row, the compact card or the mobile row; a composite
/// variable's children are edited in nested rows under it.
class GraphDataSelector : public QWidget
{
    Q_OBJECT
public:
    GraphDataSelector(GraphDataSelectorInputs inputs, GraphDataSelectorCallbacks callbacks,
        GraphEditorServices services, QWidget *parent = nullptr);
    ~GraphDataSelector() override;

    void setInputs(GraphDataSelectorInputs inputs);
    void setCallbacks(GraphDataSelectorCallbacks callbacks) { m_cb = std::move(callbacks); }
    const GraphDataSelectorInputs &inputs() const { return m_in; }

    QColor shownColor() const { return m_shownColor; }
    bool areDetailsShown() const { return m_detailsShown; }
    void toggleDetails();
    /// Metric options as the picker gets them.
    std::vector<VelmoraQuerableMetric> metricOptions() const;

    // Actions of the controls.
    void chooseMetric(const VelmoraQuerableMetric &metric);
    void openColorDialog();
    void pickColor(const QColor &color);
    void saveColor();
    void toggleVisualizations();
    void toggleExtraVisualizations();
    void toggleFilterPopover();
    void pressTimeRangeButton();
    void addChild();

    GraphVariableSelectorCompact *compact() const { return m_compact; }
    GraphDataSelectorMobileLayout *mobile() const { return m_mobile; }
    std::vector<GraphDataSelector *> childRows() const { return m_childRows; }
    GraphLimitEditor *limitEditor() const { return m_limitEditor; }
    QWidget *filterPopover() const;

    bool isCompositeParent() const;
    bool shouldHideParentNameField() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void buildDesktop(QVBoxLayout *into);
    void buildChildren(QVBoxLayout *into);
    void report(const VelmoraVariable &variable);
    void reportChildren(std::vector<VelmoraVariable> children);
    QWidget *makeLimitEditor();

    GraphDataSelectorInputs m_in;
    /// The theme its widgets took their colours from; a new one draws them again.
    Brightness m_drawnIn = Brightness::Light;
    GraphDataSelectorCallbacks m_cb;
    GraphEditorServices m_services;
    QColor m_pendingColor;
    QColor m_shownColor;
    bool m_detailsShown = true;
    std::optional<double> m_recordedWidth;
    QVBoxLayout *m_column;
    QWidget *m_content = nullptr;
    QWidget *m_childrenBox = nullptr;
    GraphVariableSelectorCompact *m_compact = nullptr;
    GraphDataSelectorMobileLayout *m_mobile = nullptr;
    std::vector<GraphDataSelector *> m_childRows;
    QPointer<GraphLimitEditor> m_limitEditor;
    QPointer<ModalOverlay> m_visualizationsPopover;
    QPointer<ModalOverlay> m_extraPopover;
    QPointer<ModalOverlay> m_filterPopover;
    QWidget *m_visualizationsButton = nullptr;
    QWidget *m_extraButton = nullptr;
    QWidget *m_filterButton = nullptr;
    QPointer<VelmoraSaveableTextField> m_nameField;
};

/// The compact card of a metric row: a one-line header and a settings form that slides open.
class GraphVariableSelectorCompact : public QWidget
{
    Q_OBJECT
public:
    GraphVariableSelectorCompact(GraphDataSelectorInputs inputs,
        GraphDataSelectorCallbacks callbacks, GraphEditorServices services,
        QWidget *parent = nullptr);
    ~GraphVariableSelectorCompact() override;

    void setInputs(GraphDataSelectorInputs inputs);
    void setCallbacks(GraphDataSelectorCallbacks callbacks) { m_cb = std::move(callbacks); }
    bool isCollapsed() const { return m_collapsed; }
    void toggleCollapse();
    QString headerTitle() const;
    QColor shownColor() const { return m_shownColor; }
    QVariantAnimation *collapseAnimation() const { return m_animation; }
    QWidget *form() const { return m_form; }
    GraphLimitEditor *limitEditor() const { return m_limitEditor; }

    void chooseMetric(const VelmoraQuerableMetric &metric);
    void pickColor(const QColor &color);
    void saveColor();
    void openColorDialog();
    void toggleFilterPopover();
    void pressTimeRow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void report(const VelmoraVariable &variable);
    void applyAnimation();

    GraphDataSelectorInputs m_in;
    /// The theme its widgets took their colours from; a new one draws them again.
    Brightness m_drawnIn = Brightness::Light;
    GraphDataSelectorCallbacks m_cb;
    GraphEditorServices m_services;
    QColor m_pendingColor;
    QColor m_shownColor;
    bool m_collapsed = true;
    QWidget *m_title = nullptr;
    QVariantAnimation *m_animation;
    QVBoxLayout *m_column;
    QWidget *m_header = nullptr;
    QWidget *m_clip = nullptr;
    QWidget *m_form = nullptr;
    QPointer<GraphLimitEditor> m_limitEditor;
    QPointer<ModalOverlay> m_filterPopover;
    QWidget *m_filterRow = nullptr;
    QPointer<VelmoraSaveableTextField> m_nameField;
};

/// The mobile row of a metric: one line, and an edit sheet in which every change is reported
/// at once.
class GraphDataSelectorMobileLayout : public QWidget
{
    Q_OBJECT
public:
    GraphDataSelectorMobileLayout(GraphDataSelectorInputs inputs,
        GraphDataSelectorCallbacks callbacks, GraphEditorServices services,
        std::function<void()> onColorPressed, QWidget *parent = nullptr);

    void setInputs(GraphDataSelectorInputs inputs);
    void setCallbacks(GraphDataSelectorCallbacks callbacks) { m_cb = std::move(callbacks); }
    /// The row's text.
    QString displayName() const;
    const VelmoraVariable &localVariable() const { return m_local; }
    void showEditBottomSheet();
    /// The sheet's operation: the working copy becomes the variable and it is reported.
    void updateVariable(const VelmoraVariable &variable);
    /// The colour the row editor's dialog saved, taken into the working copy.
    void takeSavedColor(const QColor &color);
    QWidget *sheet() const { return m_sheet; }
    bool isSectionExpanded(int section) const { return m_expanded[size_t(section)]; }
    void toggleSection(int section);

private:
    void rebuildRow();
    void rebuildSheet();

    GraphDataSelectorInputs m_in;
    /// The theme its widgets took their colours from; a new one draws them again.
    Brightness m_drawnIn = Brightness::Light;
    GraphDataSelectorCallbacks m_cb;
    GraphEditorServices m_services;
    std::function<void()> m_onColorPressed;
    VelmoraVariable m_local;
    VelmoraVariable m_sheetVariable;
    std::array<bool, 3> m_expanded {false, false, false};
    QVBoxLayout *m_row;
    QPointer<QWidget> m_sheet;
};

} // namespace velmora
