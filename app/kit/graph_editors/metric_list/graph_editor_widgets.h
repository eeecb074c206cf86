#pragma once

#include "kit/filter_editors/filter_editor_services.h"
#include "kit/graph_editors/metric_list/graph_editor_rules.h"
#include "kit/ui_kit/utils/retire_widget.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLayout;
class QVBoxLayout;

namespace velmora {

class ModalOverlay;
class QueryableMetricsSource;
class ServiceRegistry;

/// The user's custom metric names as every graph editor built from the registry offers them;
/// registered by the holder of custom metrics, which lives above the kit.
struct CustomMetricNamesSource
{
    std::function<QStringList()> names;
};

/// What the graph editors reach outside themselves; hosts build it once, tests hand in
/// stand-ins.
struct GraphEditorServices
{
    FilterEditorServices filters;
    /// The metric catalogue; null: the application's.
    QueryableMetricsSource *metricsSource = nullptr;
    /// The active user theme's colour of a metric; empty: the theme above the editor.
    std::function<std::optional<QColor>(const QString &metric)> themeColorForMetric;
    /// The user's custom metric names; empty while no holder of custom metrics is registered.
    std::function<QStringList()> customMetricNames;
    /// The limit editors' debounce timers; empty: the interface thread's.
    TimerFactory timers;
    /// "Now" for new time ranges; null: the system clock.
    const Clock *clock = nullptr;
    /// Fresh unique keys of new metrics; empty: UUIDs.
    std::function<QString()> newKey;

    static GraphEditorServices fromRegistry(ServiceRegistry &registry);

    const Clock &clockOrSystem() const { return clock ? *clock : Clock::system(); }
    QString freshKey() const;
    TimerFactory timerFactory() const { return timers ? timers : interfaceThreadTimers(); }
    QueryableMetricsSource &metrics() const;
    std::optional<QColor> colorForMetric(const QWidget *context, const QString &metric) const;
    QStringList customMetrics() const
    {
        return customMetricNames ? customMetricNames() : QStringList();
    }
};

/// The kit's "Select a color" dialog around a colour picker with hue, saturation, value and
/// opacity. onPick sees every pick; onClosed learns whether "Save" closed it.
void showGraphColorDialog(QWidget *context, const QColor &start,
    std::function<void(const QColor &)> onPick, std::function<void(bool saved)> onClosed);

/// A panel anchored under anchor on a transparent layer; closes on an outside press only when
/// asked to. The content becomes the panel's.
QPointer<ModalOverlay> openAnchoredPopover(QWidget *anchor, QWidget *content, int width,
    bool closesOnOutsidePress, const QString &objectName);

/// One line of text cut with an ellipsis at whatever width it is given.
QLabel *makeElidedLabel(const QString &text, QWidget *parent);

/// An upper-case section title in the small muted style.
QLabel *makeSectionTitle(const QString &text, QWidget *parent, bool upperCase = true);
/// A swatch of a colour, framed in the divider colour; a tap calls onTap.
QWidget *makeColorSwatch(
    const QColor &color, const QString &tooltip, std::function<void()> onTap, QWidget *parent);

} // namespace velmora
