#pragma once

#include "features/custom_metrics/custom_metric.h"
#include "kit/filter_editors/filter_editor_services.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "views/custom_metrics/custom_metric_text_input.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace velmora {

class CustomMetricTextInput;
class CustomMetricsNotifier;
class SaveCustomMetricUseCase;
class ServiceRegistry;
class UpdateCustomMetricUseCase;
class VelmoraButton;
class VelmoraTextField;

/// What the metric editor saves through and offers.
struct CustomMetricEditorServices
{
    /// Looked up at the moment of saving; an empty answer fails the save.
    std::function<std::shared_ptr<SaveCustomMetricUseCase>()> save;
    std::function<std::shared_ptr<UpdateCustomMetricUseCase>()> update;
    /// The names the expression input suggests besides the catalogue.
    std::shared_ptr<CustomMetricsNotifier> metrics;
    FilterEditorServices filters;
    static CustomMetricEditorServices fromRegistry(ServiceRegistry &registry);
};

/// The form of a calculation or manual-input metric. The dialog form sits in the list dialog
/// and shows script metrics read-only; the page form sits in the settings page's card.
class AddOrUpdateCustomMetricView : public QWidget
{
    Q_OBJECT
public:
    enum class Form { dialog, page };

    AddOrUpdateCustomMetricView(Form form, CustomMetricEditorServices services,
        std::optional<CustomMetric> metric, std::function<void(const CustomMetric &)> onSaved,
        std::function<void()> onCancel, QWidget *parent = nullptr);

    Form form() const { return m_form; }
    bool isScriptType() const;
    CustomMetricType selectedType() const { return m_selectedType; }
    QString valueType() const { return m_valueType; }
    QString expression() const { return m_expression; }
    const std::vector<VelmoraFilter> &filters() const { return m_filters; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    bool isSaving() const { return m_saving; }
    VelmoraTextField *nameField() const { return m_nameField; }
    CustomMetricTextInput *expressionInput() const { return m_expressionInput; }
    VelmoraButton *saveButton() const { return m_saveButton; }
    QString heading() const;

    void selectType(CustomMetricType type);
    void setValueType(const QString &valueType);
    void setExpression(const QString &expression);
    void setFilters(std::vector<VelmoraFilter> filters);
    /// Checks the name, builds the metric and stores it on a worker.
    void save();

    /// Every white-space character taken out of typed or pasted text.
    static QString withoutWhiteSpace(const QString &text);

private:
    void loadMetric();
    void rebuild();
    void setError(std::optional<QString> message);

    Form m_form;
    CustomMetricEditorServices m_services;
    std::optional<CustomMetric> m_metric;
    std::function<void(const CustomMetric &)> m_onSaved;
    std::function<void()> m_onCancel;

    QString m_expression;
    std::vector<VelmoraFilter> m_filters;
    std::optional<QString> m_errorMessage;
    CustomMetricType m_selectedType = CustomMetricType::calculation;
    QString m_valueType = QStringLiteral("number");
    bool m_saving = false;

    VelmoraTextField *m_nameField = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QPointer<CustomMetricTextInput> m_expressionInput;
    QPointer<VelmoraButton> m_saveButton;
};

} // namespace velmora
