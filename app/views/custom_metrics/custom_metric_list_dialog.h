#pragma once

#include "features/custom_metrics/custom_metric.h"
#include "views/custom_metrics/custom_metric_editor.h"
#include "views/custom_metrics/manual_input_form.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace velmora {

class CustomMetricsNotifier;
class VelmoraIconButton;

enum class CustomMetricView { list, add, manualInput, manualInputsList };
QString toText(CustomMetricView view); // "CustomMetricView.<name>"

/// Everything the list dialog opens.
struct CustomMetricListServices
{
    std::shared_ptr<CustomMetricsNotifier> metrics;
    CustomMetricEditorServices editor;
    ManualInputServices manualInput;
    static CustomMetricListServices fromRegistry(ServiceRegistry &registry);
};

/// The custom metrics in a dialog: the list, the editor, a metric's manual-input form and its
/// stored values, one at a time under one header.
class CustommetricListDialog : public QWidget
{
    Q_OBJECT
public:
    CustommetricListDialog(
        CustomMetricListServices services, std::function<void()> close, QWidget *parent = nullptr);

    /// Opens the dialog over the context's window.
    static void open(QWidget *context, CustomMetricListServices services);
    /// Opens it on one metric's manual-input form or its stored values, as a row action there
    /// would.
    static void openOn(QWidget *context, CustomMetricListServices services, CustomMetricView view,
        const CustomMetric &metric);

    CustomMetricView view() const { return m_view; }
    const std::optional<CustomMetric> &selectedMetric() const { return m_selected; }
    QString title() const;
    QWidget *content() const { return m_content; }
    VelmoraIconButton *headerButton() const { return m_headerButton; }

    void pressHeaderButton();
    void edit(const CustomMetric &metric);
    void addManualInput(const CustomMetric &metric);
    void showValues(const CustomMetric &metric);

private:
    void show(CustomMetricView view, std::optional<CustomMetric> selected);
    void rebuild();
    QWidget *buildContent();

    CustomMetricListServices m_services;
    std::function<void()> m_close;
    CustomMetricView m_view = CustomMetricView::list;
    std::optional<CustomMetric> m_selected;
    bool m_closed = false;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    VelmoraIconButton *m_headerButton = nullptr;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_content = nullptr;
};

/// The manual-input form for one day in a dialog of its own, as a day's menu opens it: every
/// metric to choose from, the date given.
void showCustomMetricInputDialog(QWidget *context, ManualInputServices services, DateTime date);

} // namespace velmora
