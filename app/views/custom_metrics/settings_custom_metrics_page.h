#pragma once

#include "features/custom_metrics/custom_metric.h"
#include "views/custom_metrics/custom_metric_editor.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace velmora {

class AbstractCustomMetricRepository;
class DeleteCustomMetricUseCase;

/// The rows of custom metrics: name, what the metric is, the manual-input actions and delete
/// (after a confirmation).
class CustomMetricList : public QWidget
{
    Q_OBJECT
public:
    using Handler = std::function<void(const CustomMetric &)>;
    CustomMetricList(std::vector<CustomMetric> metrics, Handler onEdit, Handler onDelete,
        Handler onAddManualInput, Handler onShowValues, QWidget *parent = nullptr);

    static QString subtitle(const CustomMetric &metric);
    static QString deleteMessage(const CustomMetric &metric);
    /// The delete button's path without the dialog: asks through confirm, deletes on true.
    void requestDelete(const CustomMetric &metric);

private:
    Handler m_onDelete;
};

/// The settings page's state: the metrics as the store publishes them, and which one the
/// form card edits (or whether it holds a new one).
class SettingsMetricsPageController : public QObject
{
    Q_OBJECT
public:
    SettingsMetricsPageController(std::shared_ptr<AbstractCustomMetricRepository> repository,
        std::function<std::shared_ptr<DeleteCustomMetricUseCase>()> deleteUseCase,
        QObject *parent = nullptr);
    ~SettingsMetricsPageController() override;

    /// The first load on a worker, then the store's changes.
    void onInit();
    void onClose();
    const std::vector<CustomMetric> &metrics() const { return m_metrics; }
    bool isLoading() const { return m_loading; }
    const std::optional<CustomMetric> &selectedMetric() const { return m_selected; }
    bool isAdding() const { return m_adding; }
    void startAdding();
    void startEditing(const CustomMetric &metric);
    void cancelEditing();
    void deleteMetric(const CustomMetric &metric);

Q_SIGNALS:
    void changed();

private:
    void setMetrics(std::vector<CustomMetric> metrics);

    std::shared_ptr<AbstractCustomMetricRepository> m_repository;
    std::function<std::shared_ptr<DeleteCustomMetricUseCase>()> m_deleteUseCase;
    std::vector<CustomMetric> m_metrics;
    bool m_loading = false;
    bool m_initialized = false;
    std::optional<CustomMetric> m_selected;
    bool m_adding = false;
    int m_subscription = 0;
};

/// The custom metrics of the settings: the list, and the form in a card beside it (below 1500
/// logical pixels above it).
class SettingsCustomMetricsPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kNarrowBelowPx = 1500;

    SettingsCustomMetricsPage(std::shared_ptr<SettingsMetricsPageController> controller,
        CustomMetricEditorServices services, QWidget *parent = nullptr);

    SettingsMetricsPageController *controller() const { return m_controller.get(); }
    AddOrUpdateCustomMetricView *form() const { return m_form; }
    /// What the rows' manual-input actions open: a metric's form ("Add manual input value") or
    /// its stored values ("View manual input values"); without it they do nothing.
    using ManualInputOpener
        = std::function<void(QWidget *context, bool storedValues, const CustomMetric &metric)>;
    void setManualInputOpener(ManualInputOpener opener);
    bool isNarrow() const { return m_narrow; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();

    std::shared_ptr<SettingsMetricsPageController> m_controller;
    CustomMetricEditorServices m_services;
    ManualInputOpener m_openManualInput;
    bool m_narrow = true;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QPointer<AddOrUpdateCustomMetricView> m_form;
    QString m_formKey;
};

} // namespace velmora
