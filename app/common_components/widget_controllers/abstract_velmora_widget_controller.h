#pragma once

#include "core/registry/service_registry.h"
#include "ui_library/common/models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QObject>

#include <functional>
#include <memory>

namespace velmora {

/// Base of the per-widget controllers: holds the widget document as an observable value and
/// answers fetchData in each kind. Interface thread only.
class AbstractVelmoraWidgetController : public QObject, public LifecycleService
{
    Q_OBJECT
public:
    explicit AbstractVelmoraWidgetController(VelmoraWidgetSpecV2 widget, QObject *parent = nullptr)
        : QObject(parent), m_widget(std::move(widget))
    {
    }

    const VelmoraWidgetSpecV2 &widget() const { return m_widget; }

    /// Stores the new document and fetches for it.
    virtual void updateWidget(const VelmoraWidgetSpecV2 &widget)
    {
        setWidget(widget);
        fetchData();
    }
    virtual void fetchData() = 0;

Q_SIGNALS:
    void widgetChanged();

protected:
    void setWidget(const VelmoraWidgetSpecV2 &widget)
    {
        if (widget == m_widget)
            return;
        m_widget = widget;
        Q_EMIT widgetChanged();
    }

private:
    VelmoraWidgetSpecV2 m_widget;
};

/// The controller registered under the widget id when it has type T; otherwise (none, or one of
/// another kind, which is removed first) a new one from factory, registered under the base type
/// with the widget id as its tag.
template<typename T>
std::shared_ptr<T> getOrCreateWidgetController(const QString &widgetId,
    const std::function<std::shared_ptr<T>()> &factory,
    ServiceRegistry &registry = ServiceRegistry::instance())
{
    static_assert(std::is_base_of_v<AbstractVelmoraWidgetController, T>);
    if (auto held = registry.tryFind<AbstractVelmoraWidgetController>(widgetId)) {
        if (auto typed = std::dynamic_pointer_cast<T>(held))
            return typed;
        registry.remove<AbstractVelmoraWidgetController>(widgetId);
    }
    std::shared_ptr<T> made = factory();
    registry.put<AbstractVelmoraWidgetController>(made, widgetId);
    return made;
}

} // namespace velmora
