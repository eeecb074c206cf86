#pragma once

#include "kit/graph_editors/metric_list/graph_data_selector.h"
#include "models/widget_models/metric_statistics.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QVariantAnimation;

namespace velmora {

/// The callbacks of a metric list; the host owns the variables and hands them back.
struct GraphVariableListCallbacks
{
    std::function<void(const std::vector<VelmoraVariable> &)> onVariablesChanged;
    std::function<void(const VelmoraVariable &)> onMoveVariableUp;
    std::function<void(const VelmoraVariable &)> onMoveVariableDown;
    std::function<void(const QString &key)> onClearVariableTimeRange;
    std::function<void(const VelmoraVariable &)> onCopyVariable;
};

struct GraphVariableListInputs
{
    std::vector<VelmoraVariable> variables;
    GraphConfiguration configuration;
    std::vector<VelmoraVariableWithData> variablesWithData;
    std::optional<VelmoraTimeRange> timeRange;
    std::vector<VelmoraFilter> filters;
};

/// The metric list of one graph: one row editor per variable, desktop rows from 900 px of its
/// own width and compact ones below. A row's change or removal becomes a whole new list; moves,
/// copies and clearing a time range go to the host. Rows are keyed by the variable's key.
class GraphVariableList : public QWidget
{
    Q_OBJECT
public:
    GraphVariableList(GraphVariableListInputs inputs, GraphVariableListCallbacks callbacks,
        GraphEditorServices services, QWidget *parent = nullptr);

    void setInputs(GraphVariableListInputs inputs);
    void setCallbacks(GraphVariableListCallbacks callbacks) { m_cb = std::move(callbacks); }
    VariableSelectorLayoutType layoutType() const { return m_layout; }
    /// The rows in list order.
    std::vector<GraphDataSelector *> rows() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    GraphDataSelectorInputs rowInputs(const VelmoraVariable &v) const;
    GraphDataSelectorCallbacks rowCallbacks(const VelmoraVariable &v);

    GraphVariableListInputs m_in;
    GraphVariableListCallbacks m_cb;
    GraphEditorServices m_services;
    VariableSelectorLayoutType m_layout = VariableSelectorLayoutType::desktop;
    QVBoxLayout *m_column;
    std::vector<std::pair<QString, GraphDataSelector *>> m_rows;
    std::vector<QWidget *> m_dividers;
    /// The theme the dividers took their colour from.
    Brightness m_drawnIn = Brightness::Light;
};

/// A heading that opens and closes the body below it; the user holds the flag.
class CollapsibleSection : public QWidget
{
    Q_OBJECT
public:
    CollapsibleSection(const QString &title, std::vector<QWidget *> children, bool isExpanded,
        std::function<void()> onToggle, QWidget *parent = nullptr);
    bool isExpanded() const { return m_expanded; }
    QWidget *heading() const { return m_heading; }
    QWidget *body() const { return m_body; }

private:
    bool m_expanded;
    QWidget *m_heading;
    QWidget *m_body = nullptr;
};

} // namespace velmora
