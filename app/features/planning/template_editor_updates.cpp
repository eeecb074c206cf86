/*
 * Carries template previews from a publisher on whatever thread to listeners through a Qt signal.
 * subscribe ties a listener to the signal under a new id, and publish posts the emission to the
 * controller's own thread. The id map has no lock, so subscribe and unsubscribe belong on one
 * thread.
 */
#include "features/planning/template_editor_updates.h"

#include "core/foundation/registry/service_registry.h"

namespace velmora {

TemplateEditorUpdateController::TemplateEditorUpdateController(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<TrainingSessionTemplate>();
}

int TemplateEditorUpdateController::subscribe(Listener listener)
{
    const int id = m_nextId++;
    m_subscriptions[id] = connect(this, &TemplateEditorUpdateController::templatePublished, this,
        std::move(listener), Qt::QueuedConnection);
    return id;
}

void TemplateEditorUpdateController::unsubscribe(int id)
{
    auto it = m_subscriptions.find(id);
    if (it == m_subscriptions.end())
        return;
    disconnect(it->second);
    m_subscriptions.erase(it);
}

int TemplateEditorUpdateController::publish(const TrainingSessionTemplate &preview)
{
    // The text must match the signal's signature, namespace included, or the count is 0. It is
    // taken now, before the queued emission runs.
    const int followers = receivers(SIGNAL(templatePublished(velmora::TrainingSessionTemplate)));
    // Queued, so a receiver on this thread also gets it on a later turn.
    QMetaObject::invokeMethod(
        this, [this, preview] { Q_EMIT templatePublished(preview); }, Qt::QueuedConnection);
    return followers;
}

void registerTemplateEditorUpdates(ServiceRegistry &registry)
{
    // A repeated call keeps the registered controller and so its subscriptions.
    if (!registry.tryFind<TemplateEditorUpdateController>())
        registry.put(std::make_shared<TemplateEditorUpdateController>());
}

} // namespace velmora

#include "moc_template_editor_updates.cpp"
