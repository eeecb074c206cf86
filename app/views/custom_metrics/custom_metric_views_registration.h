#pragma once

class QWidget;

namespace velmora {

class ServiceRegistry;

/// The custom-metric holder of the views (whose names every graph picker built from the
/// registry offers) and the settings page's controller (both built at
/// their first lookup, over the untagged store), and the custom metrics page of the navigation.
void registerCustomMetricViews(ServiceRegistry &registry);
/// The custom metrics settings page; null without a custom-metric store.
QWidget *makeCustomMetricsSettingsPage(ServiceRegistry &registry, QWidget *parent);
/// The metrics page over the one controller (built, and its data loading, at the first call).
QWidget *makeMetricsPage(ServiceRegistry &registry, QWidget *parent);

} // namespace velmora
