/*
 * Provides the graph's controls for mobile sizes and the widget that shows the graph once the
 * athlete settings have arrived. The sheet body draws its rows from the settings notifier and the
 * graph's axis sides. A checkbox writes to the notifier, whose changed signal rebuilds the rows;
 * an axis side goes straight into the graph, so that path rebuilds the rows itself. Both paths end
 * in the caller's onChange. The wrapper widget starts with a loading picture, which onLoaded()
 * replaces with the graph or an error text.
 */
#include "views/session_graph/graph/multi_value_graph_mobile.h"

#include "core/foundation/common/run_in_background.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "kit/ui_kit/utils/retire_widget.h"
#include "stores/settings/data/repositories/abstract_athlete_settings_repository.h"
#include "views/session_graph/controller/session_selection_notifier.h"
#include "views/session_graph/controller/training_session_details_controller.h"
#include "views/session_graph/graph/graph_settings_notifier.h"
#include "views/session_graph/graph/session_graph_style.h"
#include "views/session_graph/graph/threshold_line_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmora {

using namespace session_graph;

namespace {

} // namespace

QWidget *buildMobileControlButton(std::function<void()> onPressed, QWidget *parent)
{
    auto *button
        = new VelmoraIconButton(glyph::settings, std::move(onPressed), QString(), 18, parent);
    button->setObjectName(QStringLiteral("graph_mobile_settings"));
    return button;
}

VariableSelectionSheet::VariableSelectionSheet(TrainingMultiValueGraph *graph,
    GraphSettingsNotifier *settings, std::function<void()> onChange, std::function<void()> onClose,
    QWidget *parent)
    : QWidget(parent), m_graph(graph), m_settings(settings), m_onChange(std::move(onChange)),
      m_onClose(std::move(onClose))
{
    setObjectName(kObjectName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 16);
    m_body = new QWidget(this);
    m_rows = new QVBoxLayout(m_body);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    layout->addWidget(m_body);
    // The stretch takes the spare height below the body, so the rows stay packed at the top when
    // the sheet is taller than they are.
    layout->addStretch();
    // Passing this as the context ends the connection together with the sheet, so the lambda
    // cannot run on a destroyed one. Without a notifier there is nothing to follow, and rebuild()
    // leaves the sheet empty.
    if (m_settings)
        connect(m_settings, &GraphSettingsNotifier::changed, this, [this] { rebuild(); });
    rebuild();
}

// Drops all rows and builds them again from the current state, so that no row has to be updated in
// place. A variable's row comes first, its "Axis" row right below it when it is selected, then the
// toggles and last the thresholds entry. m_rowLabels is filled in the same order.
void VariableSelectionSheet::rebuild()
{
    // Clearing comes before the null check, so a sheet whose graph or notifier has gone ends up
    // without rows rather than with stale ones.
    clearLayout(m_rows);
    m_rowLabels.clear();
    if (!m_settings || !m_graph)
        return;
    const AppTheme theme = themeFor(this);
    auto addRow = [&](const QString &label, QWidget *control, const QString &name) {
        auto *row = new QWidget(m_body);
        row->setObjectName(QStringLiteral("sheet_row_") + name);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(12, 8, 12, 8);
        auto *text = new QLabel(label, row);
        text->setStyleSheet(labelStyle(theme.scheme.onSurface, 14));
        h->addWidget(text, 1);
        // The row becomes the control's owner and direct parent; toggleRow() relies on this when
        // it goes from a checkbox to the label beside it.
        control->setParent(row);
        h->addWidget(control);
        m_rows->addWidget(row);
        m_rowLabels << label;
    };
    const QStringList available = m_settings->availableMetrics();
    for (const QString &key : available) {
        const bool selected = m_settings->isSelected(key);
        // The key is copied into the lambda because the list it comes from is gone by the time of
        // a click. The QPointer is tested again then, as the notifier may have been destroyed
        // while the sheet was open.
        auto *box = new VelmoraCheckbox(selected, [this, key](bool) {
            if (!m_settings)
                return;
            m_settings->toggleVariable(key);
            if (m_onChange)
                m_onChange();
        });
        box->setObjectName(QStringLiteral("sheet_check_") + key);
        addRow(variableDisplayName(key), box, key);
        if (selected) {
            auto *sides = new QWidget;
            auto *h = new QHBoxLayout(sides);
            h->setContentsMargins(0, 0, 0, 0);
            // A variable without an entry counts as left. Looking it up with find() keeps a mere
            // redraw from adding entries to the graph's map, which operator[] would do.
            const auto it = m_graph->axisSides().find(key);
            const YAxisSide current
                = it == m_graph->axisSides().end() ? YAxisSide::left : it->second;
            for (YAxisSide side : {YAxisSide::left, YAxisSide::right}) {
                const QString text
                    = side == YAxisSide::left ? QStringLiteral("Left") : QStringLiteral("Right");
                // The filled button marks the current side and the outlined one the other choice.
                // The cast gives the conditional a common pointer type, since the two button
                // classes do not convert to each other.
                VelmoraButtonBase *b = side == current
                    ? static_cast<VelmoraButtonBase *>(new VelmoraButton(
                        text, [this, key, side] { chooseSide(key, side); }, sides))
                    : new VelmoraOutlinedButton(
                        text, [this, key, side] { chooseSide(key, side); }, sides);
                b->setObjectName(QStringLiteral("sheet_side_%1_%2").arg(key, text));
                h->addWidget(b);
            }
            addRow(QStringLiteral("Axis"), sides, key + QStringLiteral("_axis"));
        }
    }
    // One row of the fixed list of switches. needs is the key of the metric that must be available
    // for the row to appear, with null for a row that does not depend on one; toggle is the
    // notifier method that receives the checkbox's new state.
    struct Toggle
    {
        const char *label;
        const char *needs;
        bool value;
        void (GraphSettingsNotifier::*toggle)(bool);
    };
    const Toggle toggles[] = {
        {"Show HR Zones", "hr", m_settings->showHRZones(), &GraphSettingsNotifier::toggleHRZones},
        {"Show Pace Zones", "pace", m_settings->showPaceZones(),
            &GraphSettingsNotifier::togglePaceZones},
        {"Show Power Zones", "power", m_settings->showPowerZones(),
            &GraphSettingsNotifier::togglePowerZones},
        {"Show Threshold Lines", nullptr, m_settings->showThresholdLines(),
            &GraphSettingsNotifier::toggleThresholdLines},
        {"Multiple Graphs", nullptr, m_settings->multiGraphMode(),
            &GraphSettingsNotifier::toggleMultiGraphMode},
    };
    for (const Toggle &t : toggles) {
        // A zone switch is left out when its metric has no data: with only hr and speed available,
        // "Show HR Zones" appears but the pace and power switches do not.
        if (t.needs && !available.contains(QString::fromLatin1(t.needs)))
            continue;
        // Copied out of the array, because the lambda outlives both the array and the loop
        // variable.
        const auto toggle = t.toggle;
        auto *box = new VelmoraCheckbox(t.value, [this, toggle](bool on) {
            if (!m_settings)
                return;
            (m_settings->*toggle)(on);
            if (m_onChange)
                m_onChange();
        });
        box->setObjectName(QStringLiteral("sheet_toggle_") + QString::fromLatin1(t.label));
        addRow(QString::fromLatin1(t.label), box, QString::fromLatin1(t.label));
    }
    auto *edit = new VelmoraIconButton(
        glyph::pencil, [this] { manageThresholds(); }, QString(), 16);
    edit->setObjectName(QStringLiteral("sheet_manage_thresholds"));
    // The count is read at this rebuild, so the label is as recent as the last changed signal.
    addRow(QStringLiteral("Manage Thresholds (%1)").arg(m_settings->thresholdLines().size()), edit,
        QStringLiteral("manage_thresholds"));
}

// Clicks the first checkbox whose row shows exactly this label, so the call takes the same path as
// a tap by the user. A label without a match does nothing, and so do the "Axis" and thresholds
// rows, which have no checkbox.
void VariableSelectionSheet::toggleRow(const QString &label)
{
    for (auto *box : m_body->findChildren<VelmoraCheckbox *>()) {
        auto *row = box->parentWidget();
        const auto *text = row ? row->findChild<QLabel *>() : nullptr;
        if (text && text->text() == label) {
            box->click();
            // The loop must end here: the click can rebuild the sheet, after which the remaining
            // pointers in the list would belong to rows that were taken away.
            return;
        }
    }
}

// Writes the side into the graph's own map without going through the notifier. The explicit
// rebuild moves the filled button to the new side before onChange tells the caller.
void VariableSelectionSheet::chooseSide(const QString &variable, YAxisSide side)
{
    if (!m_graph)
        return;
    m_graph->axisSides()[variable] = side;
    rebuild();
    if (m_onChange)
        m_onChange();
}

void VariableSelectionSheet::manageThresholds()
{
    // Local copies are needed because m_onClose may destroy this sheet, and its members with it,
    // before the panel is opened.
    QPointer<TrainingMultiValueGraph> graph = m_graph;
    QPointer<GraphSettingsNotifier> settings = m_settings;
    // The sheet closes first, then the panel opens.
    if (m_onClose)
        m_onClose();
    // The call is queued on the graph, so the panel opens from the event loop after the closing
    // call has returned; Qt drops it if the graph is destroyed first. The pointers are tested now
    // because the call needs a live context object, and again when it runs because time has
    // passed.
    if (graph && settings)
        QMetaObject::invokeMethod(
            graph,
            [graph, settings] {
                if (graph && settings)
                    showThresholdLinesPanel(settings->availableMetrics(), graph, settings);
            },
            Qt::QueuedConnection);
}

void openVariableSelectionSheet(TrainingMultiValueGraph *graph, GraphSettingsNotifier *settings,
    std::function<void()> onChange, std::function<void()> onClosed)
{
    VelmoraPageSheetOptions options;
    options.title = QStringLiteral("Metrics");
    options.initialHeightRatio = 0.6;
    options.minHeightRatio = 0.3;
    options.maxHeightRatio = 0.9;
    // The content is built by a callback, so it holds guarded pointers and returns null if the
    // graph or the notifier has gone by then.
    QPointer<TrainingMultiValueGraph> g(graph);
    QPointer<GraphSettingsNotifier> s(settings);
    VelmoraDialog::showPageSheet<bool>(
        graph,
        [g, s, onChange](QWidget *parent, DialogCloser<bool> close) -> QWidget * {
            if (!g || !s)
                return nullptr;
            // Closing carries no result, since each change in the sheet has already been applied
            // when it was made.
            return new VariableSelectionSheet(
                g, s, onChange, [close] { close(std::nullopt); }, parent);
        },
        options,
        [onClosed](std::optional<bool>) {
            // Calling an empty std::function throws, so a caller without interest in the closing
            // may pass none.
            if (onClosed)
                onClosed();
        });
}

// The list is built on the first call and shared by reference afterwards. It has eight colours,
// and lapColor() starts over at the end, so the ninth lap is blue like the first.
const std::vector<QColor> &TrainingMultiValueGraphWithSettings::fixedLapColors()
{
    static const std::vector<QColor> colors {QColor::fromRgba(0xFF2196F3),
        QColor::fromRgba(0xFF4CAF50), QColor::fromRgba(0xFFFF9800), QColor::fromRgba(0xFF9C27B0),
        QColor::fromRgba(0xFFF44336), QColor::fromRgba(0xFFFFEB3B), QColor::fromRgba(0xFF009688),
        QColor::fromRgba(0xFFE91E63)};
    return colors;
}

// Collects what the graph will need in m_config but does not create the graph yet: graph() stays
// null until onLoaded() has run with a successful result.
TrainingMultiValueGraphWithSettings::TrainingMultiValueGraphWithSettings(
    std::shared_ptr<const TrainingSession> session,
    std::function<void(const DateTime &)> onTimeHovered,
    std::function<void(const TrainingSession &, const DateTime &, const DateTime &)> onTrim,
    std::optional<DateTime> trimStart, std::optional<DateTime> trimEnd,
    TrainingSessionDetailsController *detailsController, GraphSettingsNotifier *settings,
    SessionSelectionNotifier *selection,
    std::shared_ptr<AbstractAthleteSettingsRepository> repository, ServiceRegistry *registry,
    QWidget *parent)
    : QWidget(parent), m_settings(settings), m_selection(selection), m_registry(registry)
{
    m_config.session = std::move(session);
    m_config.onTimeHovered = std::move(onTimeHovered);
    m_config.onTrim = std::move(onTrim);
    m_config.trimStart = trimStart;
    m_config.trimEnd = trimEnd;
    m_config.detailsController = detailsController;
    m_config.lapColors = fixedLapColors();
    m_config.graphId = QStringLiteral("training_graph");
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_placeholder = new VelmoraIconSvgAnimated(VelmoraSvgVariant::bike, this);
    m_placeholder->setObjectName(QStringLiteral("settings_loading"));
    m_layout->addWidget(m_placeholder, 0, Qt::AlignCenter);
    // Without a repository the failure is handled at once, inside the constructor, and
    // loadsStarted() stays 0.
    if (!repository) {
        onLoaded(
            Result<AthleteSettings>::failure(QStringLiteral("no athlete settings repository")));
        return;
    }
    ++m_loads;
    // The worker's lambda holds its own shared pointer, which keeps the repository alive for the
    // length of the load even if the caller lets go of it.
    runInBackground(
        this, [repository] { return repository->loadAthleteSettings(); },
        [this](const Result<AthleteSettings> &result) { onLoaded(result); });
}

void TrainingMultiValueGraphWithSettings::onLoaded(const Result<AthleteSettings> &result)
{
    // Deleting a widget also takes it out of its layout. The pointer is cleared because
    // shownText() reads it, and after a success it stays null.
    delete m_placeholder;
    m_placeholder = nullptr;
    if (result.isFailure()) {
        auto *error
            = new QLabel(QStringLiteral("Error loading settings: ") + result.error().message, this);
        error->setObjectName(QStringLiteral("settings_error"));
        error->setAlignment(Qt::AlignCenter);
        // The error label takes the placeholder's role, which is how shownText() finds it.
        m_placeholder = error;
        m_layout->addWidget(error);
        return;
    }
    // The settings go into the controller before the graph is created, so they are in place when
    // the graph's constructor receives that controller in its configuration.
    if (m_config.detailsController)
        m_config.detailsController->setAthleteSettings(result.value());
    m_graph = new TrainingMultiValueGraph(m_config, m_settings, m_selection, m_registry, {}, this);
    m_layout->addWidget(m_graph);
}

QString TrainingMultiValueGraphWithSettings::shownText() const
{
    if (auto *label = qobject_cast<QLabel *>(m_placeholder))
        return label->text();
    return QString();
}

} // namespace velmora

#include "moc_multi_value_graph_mobile.cpp"
