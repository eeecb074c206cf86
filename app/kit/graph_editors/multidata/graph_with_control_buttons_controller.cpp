/*
 * Holds the state of one graph frame that lives outside the graph's configuration: the metric
 * list's expanded flag, the working filters and a working copy of the correlation settings. The
 * flag is shown from memory at once, while its stored value is read and written in the background;
 * the filters and correlation settings stay in memory. Each setter updates its fields before it
 * emits the matching signal, so a slot that reads the getters sees the new state.
 */
#include "kit/graph_editors/multidata/graph_with_control_buttons_controller.h"

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/run_in_background.h"
#include "core/foundation/common/storage/preferences_store.h"
#include "core/foundation/common/write_lanes.h"
#include "core/foundation/config.h"
#include "core/foundation/logger.h"

namespace velmora {

GraphWithControlButtonsController::GraphWithControlButtonsController(
    std::vector<VelmoraFilter> filters, std::shared_ptr<PreferencesStore> preferences,
    BackgroundWork *work, QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences)),
      m_work(work ? work : &BackgroundWork::instance()), m_writes(new QObject(this)),
      m_workingFilters(std::move(filters))
{
    loadSavedState();
}

QString GraphWithControlButtonsController::storageKey()
{
    return namespacedStorageName(kVariableListExpandedKey);
}

void GraphWithControlButtonsController::loadSavedState()
{
    if (!m_preferences)
        return;
    // The worker's lambda holds its own shared pointer, so the store outlives the read even if
    // this object is destroyed first.
    auto store = m_preferences;
    const QString key = storageKey();
    runInBackground(
        *m_work, this,
        [store, key]() -> Result<std::optional<QString>> { return store->getString(key); },
        [this](const Result<std::optional<QString>> &read) {
            if (!read) {
                getLogger("graphs").error(
                    QStringLiteral("Error loading variable list expansion state: ")
                    + read.error().message);
                return;
            }
            // No stored value is not an error: the list keeps its initial expanded state.
            if (!read.value())
                return;
            // Only the exact text "true" means expanded; any other stored text collapses the list.
            const bool stored = *read.value() == QLatin1String("true");
            if (stored != m_expanded) {
                m_expanded = stored;
                Q_EMIT isVariableListExpandedChanged();
            }
        });
}

void GraphWithControlButtonsController::toggleVariableList()
{
    m_expanded = !m_expanded;
    Q_EMIT isVariableListExpandedChanged();
    if (!m_preferences)
        return;
    auto store = m_preferences;
    const QString key = storageKey();
    // The value is copied now, so a second toggle before the write runs cannot alter what this
    // write stores.
    const bool value = m_expanded;
    writeInBackground(
        *m_work, write_lanes::preferences(), m_writes,
        [store, key, value] { return store->setBool(key, value); },
        [](const VoidResult &written) {
            if (!written)
                getLogger("graphs").error(
                    QStringLiteral("Error saving variable list expansion state: ")
                    + written.error().message);
        });
}

void GraphWithControlButtonsController::onFiltersChanged(std::vector<VelmoraFilter> filters)
{
    m_workingFilters = std::move(filters);
    Q_EMIT workingFiltersChanged();
}

void GraphWithControlButtonsController::toggleCorrelations()
{
    m_correlationsShown = !m_correlationsShown;
    if (m_correlationsShown) {
        m_mode = CorrelationMode::heatmap;
    } else {
        m_mode = CorrelationMode::none;
        // Switching off drops the chosen metrics, so the next switch on starts with an empty
        // selection.
        m_metrics.clear();
    }
    Q_EMIT correlationStateChanged();
}

void GraphWithControlButtonsController::initializeCorrelationState(
    const GraphConfiguration &configuration)
{
    // The mode is derived from the flag alone; the configuration's own correlationMode is not
    // read.
    const bool shown = configuration.showCorrelations;
    const CorrelationMode mode = shown ? CorrelationMode::heatmap : CorrelationMode::none;
    // An unchanged state emits nothing, so repeating the call with the same configuration causes
    // no extra refresh.
    if (shown == m_correlationsShown && mode == m_mode
        && m_metrics == configuration.selectedCorrelationMetrics)
        return;
    m_correlationsShown = shown;
    m_mode = mode;
    m_metrics = configuration.selectedCorrelationMetrics;
    Q_EMIT correlationStateChanged();
}

} // namespace velmora

#include "moc_graph_with_control_buttons_controller.cpp"
