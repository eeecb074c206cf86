/*
 * Keeps the dialog's working document, its title and the preview controller registered under the
 * document's id in step with each other. Edits come in through onWidgetChanged, kind switches
 * through handleTypeChanged into transitionToWidget; both update the controller and the members
 * first and emit widgetChanged last, so listeners read finished state. Saving strips the preview
 * prefix from the id, so the old tag has to be read before that. The destructor queues the last
 * cleanup on the event loop.
 */
#include "views/home_tiles/widget_add/add_edit_widget_dialog_state.h"

#include "core/foundation/logger.h"
#include "models/widget_models/controllers/abstract_velmora_widget_controller.h"
#include "models/widget_models/uuid_text.h"
#include "models/widget_models/widget_spec_v2/chart_presentation.h"
#include "views/home_tiles/dashboard_widget/widget_content_registry.h"
#include "views/home_tiles/widget_add/add_edit_widget_rules.h"

#include <QEasingCurve>
#include <QTimer>
#include <QVariantAnimation>

namespace velmora {

namespace {

void removeController(ServiceRegistry &registry, const QString &tag)
{
    // The check turns removal into a no-op for an empty tag, which the destructor needs: it lists
    // tags that may already have been cleared at save.
    if (registry.isRegistered<AbstractVelmoraWidgetController>(tag))
        registry.remove<AbstractVelmoraWidgetController>(tag);
}

} // namespace

AddEditWidgetDialogState::AddEditWidgetDialogState(ServiceRegistry &registry,
    std::optional<VelmoraWidgetSpecV2> widget, std::optional<int64_t> laneIndex,
    std::optional<int64_t> sectionIndex, SaveHandler onSave, QObject *parent, const Clock &clock)
    : QObject(parent), m_registry(registry),
      m_current(widget ? editingCopy(*widget, laneIndex, sectionIndex)
                       : newDialogWidget(laneIndex, sectionIndex, newUuidV4(), clock)),
      m_title(m_current.title()), m_isNew(!widget), m_onSave(std::move(onSave)),
      m_highlight(new QVariantAnimation(this)), m_highlightOff(new QTimer(this))
{
    m_laneIndex = laneIndex;
    m_sectionIndex = sectionIndex;
    m_highlight->setDuration(1000);
    m_highlight->setStartValue(0.0);
    m_highlight->setEndValue(1.0);
    m_highlight->setEasingCurve(QEasingCurve::InOutCubic);
    m_highlightOff->setSingleShot(true);
    m_highlightOff->setInterval(3000);
    connect(m_highlightOff, &QTimer::timeout, this, [this] {
        m_highlighted = false;
        Q_EMIT highlightChanged();
    });
    // Registration comes first because the sync looks the controller up by tag. A new widget has
    // no stored state to bring over, so it skips the sync.
    registerControllerForWidget(m_current);
    if (!m_isNew)
        syncControllerStateWithWidget(m_current);
}

AddEditWidgetDialogState::~AddEditWidgetDialogState()
{
    const QString id = m_current.id();
    // Works before and after a save: an unsaved edit still has "preview_abc", a saved one has
    // "abc", and both yield "preview_abc". The bare "abc" is left alone when editing.
    QStringList tags {id.startsWith(kPreviewPrefix) ? id : previewControllerTag(id)};
    // A new widget's preview sits under its bare id; unsaved, nothing else will ever use it.
    if (m_isNew && !m_saved)
        tags << id;
    ServiceRegistry *registry = &m_registry;
    // The lambda copies the tags and the registry pointer because this object is gone when it
    // runs. With the registry's lifetime object as context, Qt drops the call if that object is
    // destroyed first.
    QTimer::singleShot(0, m_registry.lifetime(), [registry, tags] {
        for (const QString &tag : tags)
            removeController(*registry, tag);
    });
}

void AddEditWidgetDialogState::registerControllerForWidget(const VelmoraWidgetSpecV2 &document)
{
    removeController(m_registry, document.id());
    // A kind without a row or without a previewController ends with nothing registered under the
    // tag, so later lookups must accept a null controller.
    const WidgetKindRow *row = WidgetContentRegistry::instance().row(document.view());
    if (row && row->previewController)
        row->previewController(m_registry, document, document.id());
}

void AddEditWidgetDialogState::syncControllerStateWithWidget(const VelmoraWidgetSpecV2 &document)
{
    auto controller = m_registry.tryFind<AbstractVelmoraWidgetController>(document.id());
    const WidgetKindRow *row = WidgetContentRegistry::instance().row(document.view());
    if (controller && row && row->previewSync)
        row->previewSync(*controller, document);
}

void AddEditWidgetDialogState::onWidgetChanged(const VelmoraWidgetSpecV2 &document)
{
    // Compared before m_current is overwritten; afterwards the two views would always match.
    const bool viewChanged = document.view() != m_current.view();
    m_current = document;
    m_title = document.title();
    if (auto controller = m_registry.tryFind<AbstractVelmoraWidgetController>(document.id())) {
        // The controller gets the new document before any refetch.
        controller->updateWidget(document);
        const WidgetKindRow *row = WidgetContentRegistry::instance().row(document.view());
        if (row && row->refetchAfterEdit) {
            getLogger("dashboards")
                .debug(QStringLiteral(
                    "Dialog preview: forcing graph refetch for %1 after widget change")
                           .arg(document.id()));
            controller->fetchData();
        }
    }
    Q_EMIT widgetChanged(viewChanged);
}

void AddEditWidgetDialogState::handleTypeChanged(WidgetView view)
{
    transitionToWidget(documentForView(m_current, view));
}

void AddEditWidgetDialogState::transitionToWidget(const VelmoraWidgetSpecV2 &document)
{
    const VelmoraWidgetSpecV2 next = transitionedDocument(m_current, document);
    const bool viewChanged = next.view() != m_current.view();
    if (!viewChanged) {
        if (auto controller = m_registry.tryFind<AbstractVelmoraWidgetController>(next.id()))
            controller->updateWidget(next);
    } else {
        removeController(m_registry, next.id());
        registerControllerForWidget(next);
    }
    m_current = next;
    m_title = next.title();
    Q_EMIT widgetChanged(viewChanged);
}

void AddEditWidgetDialogState::triggerAiUpdateFeedback()
{
    m_highlighted = true;
    // A repeated update restarts both the 1 s fade and the 3 s timer: a second one after 2 s keeps
    // the highlight on until 5 s after the first.
    m_highlight->stop();
    m_highlight->start();
    m_highlightOff->start();
    Q_EMIT highlightChanged();
}

void AddEditWidgetDialogState::handleSave()
{
    const QString before = m_current.id();
    m_current = savedDocument(m_current, m_title);
    const auto *chart = dynamic_cast<const ChartPresentation *>(m_current.presentation().get());
    const auto *query = dynamic_cast<const AnalyticsQueryData *>(m_current.data().get());
    if (chart && query)
        getLogger("dashboards")
            .debug(QStringLiteral("Dialog save: chart widget %1 has %2 series and %3 metrics")
                       .arg(m_current.id())
                       .arg(chart->series.size())
                       .arg(query->metrics.size()));
    // The dashboard tile makes a fresh controller for the stored document.
    removeController(m_registry, before);
    // Set before the handler runs, so a destructor reached through it already spares the bare id.
    m_saved = true;
    if (m_onSave)
        m_onSave(m_current);
}

} // namespace velmora

#include "moc_add_edit_widget_dialog_state.cpp"
