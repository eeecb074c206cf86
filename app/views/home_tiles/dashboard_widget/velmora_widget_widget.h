#pragma once

#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"
#include "views/home_tiles/dashboard_widget/widget_tile_geometry.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QVBoxLayout;

namespace velmora {

class AbstractVelmoraWidgetController;
class ServiceRegistry;
class VelmoraPlatformCard;
class VelmoraWidgetContentV2;

/// What a tile builds its body from, bound once by whoever makes tiles (the tile registration,
/// the full-screen view, the widget dialog). The kinds' controllers stay registered by tag.
struct WidgetTileServices
{
    /// The kind's controller for a document under a tag (found or made there); null for a kind
    /// without one.
    std::function<std::shared_ptr<AbstractVelmoraWidgetController>(
        const VelmoraWidgetSpecV2 &widget, const QString &tag)>
        controller;
    /// The kind's body; tag: where its controller is registered (none: the document's id).
    std::function<VelmoraWidgetContentV2 *(const VelmoraWidgetSpecV2 &widget, bool isFullScreen,
        std::optional<QString> tag, QWidget *parent)>
        body;

    static WidgetTileServices fromRegistry(ServiceRegistry &registry);
};

/// The tile's current widget document; an equal document changes nothing and notifies nobody.
class WidgetTileNotifier : public QObject
{
    Q_OBJECT
public:
    explicit WidgetTileNotifier(VelmoraWidgetSpecV2 widget, QObject *parent = nullptr)
        : QObject(parent), m_widget(std::move(widget))
    {
    }
    const VelmoraWidgetSpecV2 &widget() const { return m_widget; }
    void updateWidget(const VelmoraWidgetSpecV2 &widget);

Q_SIGNALS:
    void widgetChanged();

private:
    VelmoraWidgetSpecV2 m_widget;
};

/// The tile of one dashboard widget wherever it is shown by itself (dashboard layouts, the
/// full-screen view, the widget dialog's preview): finds or creates its kind's controller under
/// the controller tag (else the widget id), frames the body in a card with the title header,
/// and shows the bare body for kinds without a controller. The controller stays registered
/// when the tile goes.
class VelmoraWidgetWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isHovered READ isHovered NOTIFY hoveredChanged)
public:
    VelmoraWidgetWidget(WidgetTileServices services, VelmoraWidgetSpecV2 widget,
        std::optional<QString> controllerTag = std::nullopt, QWidget *parent = nullptr,
        bool isFullScreen = false);

    /// A new document from the parent; only a document that differs by value rebuilds.
    void setWidgetSpec(const VelmoraWidgetSpecV2 &widget);
    WidgetTileNotifier *tileNotifier() const { return m_notifier; }
    const std::shared_ptr<AbstractVelmoraWidgetController> &controller() const
    {
        return m_controller;
    }
    QString controllerTagInUse() const;
    bool isHovered() const { return m_hovered; }
    /// The frame's sizes of the current height; defaults for a tile without a controller.
    const WidgetTileMetrics &metrics() const { return m_metrics; }

    VelmoraPlatformCard *card() const { return m_card; }
    QLabel *titleLabel() const { return m_title; }
    QFrame *separator() const { return m_separator; }
    QLabel *overlayHeader() const { return m_overlay; }
    VelmoraWidgetContentV2 *body() const { return m_body; }

Q_SIGNALS:
    void hoveredChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void rebuild();
    std::shared_ptr<AbstractVelmoraWidgetController> controllerFor(
        const VelmoraWidgetSpecV2 &widget) const;
    void applyMetrics();
    void setHovered(bool hovered);

    WidgetTileServices m_services;
    std::optional<QString> m_tag;
    bool m_isFullScreen;
    WidgetTileNotifier *m_notifier;
    std::shared_ptr<AbstractVelmoraWidgetController> m_controller;
    WidgetTileMetrics m_metrics;
    bool m_hovered = false;
    bool m_metricsQueued = false;
    std::optional<WidgetView> m_builtView;
    QVBoxLayout *m_layout;
    VelmoraPlatformCard *m_card = nullptr;
    QWidget *m_frame = nullptr;
    QVBoxLayout *m_column = nullptr;
    QLabel *m_title = nullptr;
    QFrame *m_separator = nullptr;
    QLabel *m_overlay = nullptr;
    VelmoraWidgetContentV2 *m_body = nullptr;
};

} // namespace velmora
