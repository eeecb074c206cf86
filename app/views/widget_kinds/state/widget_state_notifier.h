#pragma once

#include "core/foundation/registry/service_registry.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QObject>

#include <vector>

namespace velmora {

/// The common part of the state holders that copy a widget controller's values for the views:
/// the document they were made for, their subscriptions and one change signal.
class WidgetStateNotifier : public QObject
{
    Q_OBJECT
public:
    explicit WidgetStateNotifier(VelmoraWidgetSpecV2 widget, QObject *parent = nullptr)
        : QObject(parent), m_widget(std::move(widget))
    {
    }
    ~WidgetStateNotifier() override { dispose(); }

    const VelmoraWidgetSpecV2 &widget() const { return m_widget; }
    /// Cancels every subscription: a controller that outlives the view notifies nobody.
    void dispose()
    {
        for (const QMetaObject::Connection &c : m_subscriptions)
            QObject::disconnect(c);
        m_subscriptions.clear();
    }

Q_SIGNALS:
    /// One or more mirrored values really changed.
    void changed();

protected:
    template<typename Sender, typename Signal, typename Slot>
    void subscribe(Sender *sender, Signal signal, Slot slot)
    {
        m_subscriptions.push_back(connect(sender, signal, this, slot));
    }
    /// Stores the value and notifies once when it differs from the held one.
    template<typename T> void mirror(T &held, const T &value)
    {
        if (held == value)
            return;
        held = value;
        Q_EMIT changed();
    }

private:
    VelmoraWidgetSpecV2 m_widget;
    std::vector<QMetaObject::Connection> m_subscriptions;
};

} // namespace velmora
