#pragma once

#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QWidget>

#include <memory>

namespace velmora {

class ProgressBarWidgetStateNotifier;
class ServiceRegistry;

/// The progress bar tile's body: a spinner while loading, the error text, "No progress data
/// available" without metric or target, else the bar or the ring of the document's settings.
class ProgressBarWidgetContentBody : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kNoData = QStringLiteral("No progress data available");

    ProgressBarWidgetContentBody(
        ServiceRegistry &registry, VelmoraWidgetSpecV2 widget, QWidget *parent = nullptr);
    ~ProgressBarWidgetContentBody() override;

    /// "empty", "loading", "error", "noData", "bar" or "ring".
    QString shownState() const { return m_state; }
    QWidget *shownWidget() const { return m_content; }
    ProgressBarWidgetStateNotifier *notifier() const { return m_notifier.get(); }

private:
    void render();

    VelmoraWidgetSpecV2 m_widget;
    std::unique_ptr<ProgressBarWidgetStateNotifier> m_notifier;
    QString m_state;
    QWidget *m_content = nullptr;
};

} // namespace velmora
