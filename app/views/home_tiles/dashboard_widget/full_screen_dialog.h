// The dashboard widget tile, its content table, drill-down and full screen, the performance
// tile and the add and edit widget dialog.
#pragma once

#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QWidget>

#include <functional>

namespace velmora {

class VelmoraWidgetWidget;
struct WidgetTileServices;

/// The full-size view of one widget: a close button at the top right over the widget's tile
/// in its full-screen form.
class FullScreenDialog : public QWidget
{
    Q_OBJECT
public:
    FullScreenDialog(WidgetTileServices services, VelmoraWidgetSpecV2 widget,
        std::function<void()> onClose, QWidget *parent = nullptr);

    void setOnClose(std::function<void()> onClose) { m_onClose = std::move(onClose); }
    VelmoraWidgetWidget *tile() const { return m_tile; }

private:
    std::function<void()> m_onClose;
    VelmoraWidgetWidget *m_tile;
};

} // namespace velmora
