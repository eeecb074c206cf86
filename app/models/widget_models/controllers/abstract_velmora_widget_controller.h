#pragma once

#include "core/foundation/registry/service_registry.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QObject>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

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

    /// The first update with the stored document, after the current frame: registration runs
    /// onStart inside the caller's put, before the caller has the controller in hand.
    void scheduleFirstUpdate()
    {
        QMetaObject::invokeMethod(
            this, [this] { updateWidget(widget()); }, Qt::QueuedConnection);
    }

    /// Stores the value and says whether it changed, so each setter signals only real changes.
    template<typename T> static bool assignIfChanged(T &field, const T &value)
    {
        if (field == value)
            return false;
        field = value;
        return true;
    }
    /// As assignIfChanged for numbers, where NaN always counts as a change.
    static bool assignIfChanged(double &field, double value)
    {
        if (!std::isnan(field) && !std::isnan(value) && field == value)
            return false;
        field = value;
        return true;
    }

private:
    VelmoraWidgetSpecV2 m_widget;
};

/// The controller registered under the widget id when it has type T; otherwise (none, or one of
/// another kind, which is removed first) a new one from factory, registered under the base type
/// with the widget id as its tag.
/// A controller under the widget id that is not of the type asked for.
class WidgetControllerTypeMismatch : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The controller registered under the base type with the tag, as a T. Throws
/// ServiceNotRegistered when there is none and WidgetControllerTypeMismatch for another kind.
template<typename T>
std::shared_ptr<T> getWidgetController(const QString &tag, ServiceRegistry &registry)
{
    auto held = registry.find<AbstractVelmoraWidgetController>(tag);
    auto typed = std::dynamic_pointer_cast<T>(held);
    if (!typed)
        throw WidgetControllerTypeMismatch(
            QStringLiteral("The controller under %1 is of another kind").arg(tag).toStdString());
    return typed;
}

template<typename T>
std::shared_ptr<T> getOrCreateWidgetController(const QString &widgetId,
    const std::function<std::shared_ptr<T>()> &factory, ServiceRegistry &registry)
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
