#pragma once

#include "features/planning/workout_template.h"

#include <QObject>

#include <functional>
#include <map>

namespace velmora {

class ServiceRegistry;

/// Template previews from the assistant for the open template editors: every editor follows
/// it and loads what is published without saving; with no follower a preview is dropped.
/// publish may be called from any thread; listeners and the signal's receivers run on the
/// controller's thread (the interface thread).
class TemplateEditorUpdateController : public QObject
{
    Q_OBJECT
public:
    using Listener = std::function<void(const TrainingSessionTemplate &)>;
    explicit TemplateEditorUpdateController(QObject *parent = nullptr);

    int subscribe(Listener listener);
    void unsubscribe(int id);
    /// The number of followers that will get it.
    int publish(const TrainingSessionTemplate &preview);

Q_SIGNALS:
    void templatePublished(const velmora::TrainingSessionTemplate &preview);

private:
    int m_nextId = 1;
    std::map<int, QMetaObject::Connection> m_subscriptions;
};

/// The process's one stream, made at its first use.
void registerTemplateEditorUpdates(ServiceRegistry &registry);

} // namespace velmora

Q_DECLARE_METATYPE(velmora::TrainingSessionTemplate)
