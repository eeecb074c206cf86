/*
 * Shows a graph's variables as a column of GraphDataSelector rows, reusing a row widget for as
 * long as its variable's key stays in the list. rowInputs() cuts the host's inputs down to one
 * variable; rowCallbacks() turns a row's change or removal into a whole new list for the host,
 * whose answer arrives through setInputs(). The column is laid out again when the keys, their
 * order, the theme or the layout type differ, and otherwise the rows are updated in place.
 * CollapsibleSection is separate: a tap calls back, and its user has to build a new section in the
 * other state.
 */
#include "kit/graph_editors/metric_list/graph_variable_list.h"
#include "kit/graph_editors/metric_list/graph_limit_editor.h"

#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/form/settings_forms.h"
#include "kit/ui_kit/theme/theme_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace velmora {

GraphVariableList::GraphVariableList(GraphVariableListInputs inputs,
    GraphVariableListCallbacks callbacks, GraphEditorServices services, QWidget *parent)
    : QWidget(parent), m_in(std::move(inputs)), m_cb(std::move(callbacks)),
      m_services(std::move(services))
{
    setObjectName(QStringLiteral("graph_variable_list"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    // Drawn with the default desktop layout at first; resizeEvent() rebuilds once a width calls
    // for another type.
    rebuild();
}

void GraphVariableList::setInputs(GraphVariableListInputs inputs)
{
    // The rows can stay if the keys match one by one: a, b against a, b is updated in place, while
    // b, a already differs at index 0 and goes through rebuild(). A theme change also forces a
    // rebuild, because the dividers have their colour written into their style sheet.
    bool sameRows = inputs.variables.size() == m_rows.size() && brightnessOf(this) == m_drawnIn;
    for (size_t i = 0; sameRows && i < m_rows.size(); ++i)
        sameRows = m_rows[i].second && m_rows[i].first == inputs.variables[i].key;
    m_in = std::move(inputs);
    if (!sameRows) {
        rebuild();
        return;
    }
    // The same rows in the same order (every fetch): each takes its inputs in place, and the
    // layout and its dividers stay. The rows' callbacks hold only their key.
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i].second->setInputs(rowInputs(m_in.variables[i]));
}

std::vector<GraphDataSelector *> GraphVariableList::rows() const
{
    std::vector<GraphDataSelector *> out;
    for (const auto &[key, row] : m_rows)
        out.push_back(row);
    return out;
}

void GraphVariableList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const auto type = variableListLayoutType(event->size().width());
    // Dragging the window edge sends many resize events, so the rows are rebuilt when the type
    // flips and not for each new width.
    if (type != m_layout) {
        m_layout = type;
        rebuild();
    }
}

GraphDataSelectorInputs GraphVariableList::rowInputs(const VelmoraVariable &v) const
{
    GraphDataSelectorInputs in;
    in.layoutType = m_layout;
    in.configuration = m_in.configuration;
    in.coordinatesType = m_in.configuration.coordinatesType;
    in.variable = v;
    in.color = QColor::fromRgba(v.colorArgb);
    in.limits = v.limits;
    for (const VelmoraVariable &o : m_in.variables)
        if (o.key != v.key)
            in.otherVariables.push_back(o);
    in.isSubRangeVariable = false;
    in.graphTimeRange = m_in.timeRange;
    in.graphFilters = m_in.filters;
    // Matched by metric, not key: the first entry of the metric gives its rows.
    for (const VelmoraVariableWithData &d : m_in.variablesWithData)
        if (d.variable.metric == v.metric) {
            in.data = d.data;
            break;
        }
    return in;
}

GraphDataSelectorCallbacks GraphVariableList::rowCallbacks(const VelmoraVariable &v)
{
    GraphDataSelectorCallbacks cb;
    // The callbacks reach the list through a QPointer and read its variables at the time of the
    // call. They stay valid when setInputs() replaces the list, and do nothing once the widget is
    // gone.
    QPointer<GraphVariableList> self = this;
    const QString key = v.key;
    cb.onChanged = [self, key](const VelmoraVariable &changed) {
        if (!self || !self->m_cb.onVariablesChanged)
            return;
        std::vector<VelmoraVariable> out = self->m_in.variables;
        // The change takes the old entry's place: with a, b, c and a change to b, the host gets a,
        // b', c.
        for (VelmoraVariable &x : out)
            if (x.key == key)
                x = changed;
        // A copy is called: the page answers by giving the list new callbacks, which frees
        // the one held while it still runs.
        const auto report = self->m_cb.onVariablesChanged;
        report(out);
    };
    cb.onRemove = [self, key](const VelmoraVariable &) {
        if (!self || !self->m_cb.onVariablesChanged)
            return;
        std::vector<VelmoraVariable> out;
        for (const VelmoraVariable &x : self->m_in.variables)
            if (x.key != key)
                out.push_back(x);
        const auto report = self->m_cb.onVariablesChanged;
        report(out);
    };
    cb.onCopy = [self](const VelmoraVariable &x) {
        if (self && self->m_cb.onCopyVariable) {
            const auto copy = self->m_cb.onCopyVariable;
            copy(x);
        }
    };
    // Looks the variable up when called, so a move passes its latest state and not the one the row
    // was built with. Nothing is returned if the list has been destroyed or the key removed.
    auto current = [self, key]() -> std::optional<VelmoraVariable> {
        if (self)
            for (const VelmoraVariable &x : self->m_in.variables)
                if (x.key == key)
                    return x;
        return std::nullopt;
    };
    cb.onMoveUp = [self, current] {
        // A value from current() implies that self is alive, so self is not tested again here or
        // in onMoveDown.
        if (auto x = current(); x && self->m_cb.onMoveVariableUp) {
            const auto move = self->m_cb.onMoveVariableUp;
            move(*x);
        }
    };
    cb.onMoveDown = [self, current] {
        if (auto x = current(); x && self->m_cb.onMoveVariableDown) {
            const auto move = self->m_cb.onMoveVariableDown;
            move(*x);
        }
    };
    cb.onClearTimeRange = [self, key] {
        if (self && self->m_cb.onClearVariableTimeRange) {
            const auto clear = self->m_cb.onClearVariableTimeRange;
            clear(key);
        }
    };
    return cb;
}

void GraphVariableList::rebuild()
{
    m_drawnIn = brightnessOf(this);
    // Rows travel with their variable's key; the others go.
    std::vector<std::pair<QString, GraphDataSelector *>> kept;
    for (QWidget *d : m_dividers)
        d->deleteLater();
    m_dividers.clear();
    // Deletes the layout items, not the widgets in them: the rows remain children of this widget
    // and are added again below.
    while (QLayoutItem *item = m_column->takeAt(0))
        delete item;
    std::vector<std::pair<QString, GraphDataSelector *>> old = std::move(m_rows);
    // A moved-from vector is valid but its content is unspecified, so it is emptied before rows
    // are appended.
    m_rows.clear();
    for (const VelmoraVariable &v : m_in.variables) {
        GraphDataSelector *row = nullptr;
        for (auto &[key, r] : old)
            if (r && key == v.key) {
                // Setting the old entry to null marks the row as claimed. With old rows a, b, c
                // and new variables c, a, the widgets of c and a are reused in the new order and b
                // is left over for the loop at the end. A repeated key cannot claim the same
                // widget twice.
                row = std::exchange(r, nullptr);
                break;
            }
        if (row) {
            row->setCallbacks(rowCallbacks(v));
            row->setInputs(rowInputs(v));
        } else {
            row = new GraphDataSelector(rowInputs(v), rowCallbacks(v), m_services, this);
        }
        m_column->addWidget(row);
        auto *divider = new QFrame(this);
        divider->setObjectName(QStringLiteral("row_divider"));
        divider->setFixedHeight(1);
        divider->setAttribute(Qt::WA_StyledBackground);
        divider->setStyleSheet(
            QStringLiteral("background: %1;").arg(cssColor(appThemeOf(this).outlineColor)));
        m_column->addWidget(divider);
        m_dividers.push_back(divider);
        m_rows.emplace_back(v.key, row);
    }
    for (auto &[key, r] : old)
        if (r) {
            // Hidden at once because deleteLater() waits for the event loop. Deletion has to wait,
            // as the rebuild may have been started by this very row's remove button.
            r->hide();
            r->deleteLater();
        }
    m_column->addStretch(1);
}

namespace {

// A heading that reacts to the release of the mouse. Plain labels inside it pass their mouse
// events up, so a tap on the title or the chevron counts as well.
class TapHeading : public QWidget
{
public:
    TapHeading(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A press that is dragged off the heading before the release does not toggle.
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

// The open state is fixed at construction and has no setter. onToggle therefore has to make the
// user flip its own flag and create the section again.
CollapsibleSection::CollapsibleSection(const QString &title, std::vector<QWidget *> children,
    bool isExpanded, std::function<void()> onToggle, QWidget *parent)
    : QWidget(parent), m_expanded(isExpanded)
{
    setObjectName(QStringLiteral("collapsible_section"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_heading = new TapHeading(std::move(onToggle), this);
    m_heading->setObjectName(QStringLiteral("collapsible_heading"));
    auto *h = new QHBoxLayout(m_heading);
    h->setContentsMargins(4, 6, 4, 6);
    auto *label = new QLabel(title, m_heading);
    label->setStyleSheet(QStringLiteral("font-weight: 600;"));
    h->addWidget(label, 1);
    const AppTheme theme = appThemeOf(this);
    QColor chevronColor = theme.scheme.onSurface;
    chevronColor.setAlphaF(0.6);
    auto *chevron
        = new QLabel(QString::fromUcs4(isExpanded ? U"\U0000E070" : U"\U0000E06D"), m_heading);
    chevron->setStyleSheet(QStringLiteral("font-family: Lucide; font-size: 20px; color: %1;")
                               .arg(cssColor(chevronColor)));
    h->addWidget(chevron);
    col->addWidget(m_heading);
    if (isExpanded) {
        m_body = new IosSettingsSection({}, {}, children, this);
        col->addWidget(m_body);
    } else {
        // A closed section has no body to adopt the children, so those without a parent would
        // leak. Children that have a parent are left to it.
        for (QWidget *c : children)
            if (!c->parent())
                c->deleteLater();
    }
}

} // namespace velmora

#include "moc_graph_variable_list.cpp"
