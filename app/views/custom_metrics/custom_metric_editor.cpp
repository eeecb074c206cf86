/*
 * Builds the form that creates or edits a custom metric and stores the result from a background
 * write. The type, value type, expression, filters and error live in members, and rebuild() draws
 * everything around one lasting name field from them. A change of type or value type goes through
 * its setter and then rebuild(), while a change to the expression or filters updates the members
 * without a redraw. save() checks the name, then the expression, builds a metric from the members
 * and hands it to the write, whose result either sets the error or calls the saved callback.
 */
#include "views/custom_metrics/custom_metric_editor.h"

#include "core/foundation/l10n/texts/common_texts.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/common/write_lanes.h"
#include "core/foundation/l10n/texts/custom_metric_editor_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/utils/name_validation.h"
#include "features/custom_metrics/custom_metric_evaluator.h"
#include "features/custom_metrics/custom_metric_use_cases.h"
#include "kit/filter_editors/filter_input.h"
#include "kit/filter_editors/filter_suggestion_list.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "views/custom_metrics/custom_metric_text_input.h"
#include "views/custom_metrics/custom_metrics_notifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QUuid>
#include <QVBoxLayout>

namespace velmora {

namespace {

QLabel *wrappedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Passed to the type dropdown as its item label. The empty string after the switch is reached just
// for a value outside the three listed ones.
QString typeLabel(CustomMetricType type)
{
    switch (type) {
    case CustomMetricType::calculation:
        return tx(l10n::cmeExpression);
    case CustomMetricType::manualInput:
        return tx(l10n::cmeManualInput);
    case CustomMetricType::script:
        return tx(l10n::cmeScript);
    }
    return {};
}

} // namespace

// The two use cases are wrapped in lookups that run when save() calls them, so one registered
// later is still found, while the notifier and the filter services are fetched here once. The
// lambdas hold a plain pointer to the registry, so it must outlive every copy of the returned
// services.
CustomMetricEditorServices CustomMetricEditorServices::fromRegistry(ServiceRegistry &registry)
{
    ServiceRegistry *r = &registry;
    CustomMetricEditorServices services;
    services.save = [r] { return r->tryFind<SaveCustomMetricUseCase>(); };
    services.update = [r] { return r->tryFind<UpdateCustomMetricUseCase>(); };
    services.metrics = registry.tryFind<CustomMetricsNotifier>();
    services.filters = FilterEditorServices::fromRegistry(registry);
    return services;
}

// Drops white space inside the text too, which trimming would leave: " my metric" becomes
// "mymetric".
QString AddOrUpdateCustomMetricView::withoutWhiteSpace(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            kept.append(c);
    return kept;
}

// The metric is loaded into the form state before the name field is made, because whether that
// field is enabled depends on the loaded type.
AddOrUpdateCustomMetricView::AddOrUpdateCustomMetricView(Form form,
    CustomMetricEditorServices services, std::optional<CustomMetric> metric,
    std::function<void(const CustomMetric &)> onSaved, std::function<void()> onCancel,
    QWidget *parent)
    : QWidget(parent), m_form(form), m_services(std::move(services)), m_metric(std::move(metric)),
      m_onSaved(std::move(onSaved)), m_onCancel(std::move(onCancel))
{
    setObjectName(QStringLiteral("AddOrUpdateCustomMetricView"));
    loadMetric();
    TextInputOptions options;
    options.label = tx(l10n::cmeMetricName);
    options.hint = tx(l10n::cmeMetricNameHint);
    options.autofocus = true;
    options.enabled = !(m_form == Form::dialog && isScriptType());
    options.filters.push_back(
        [](const QString &, const QString &after) { return withoutWhiteSpace(after); });
    // Typing a name clears the message from both fields, since setError() puts the same text on
    // the name and the expression. m_errorMessage is reset as well, or the next rebuild() would
    // hand the old message to the new expression input.
    options.onChanged = [this](const QString &) {
        if (m_errorMessage) {
            m_errorMessage.reset();
            m_nameField->setErrorText({});
            if (m_expressionInput)
                m_expressionInput->setErrorMessage(std::nullopt);
        }
    };
    m_nameField = new VelmoraTextField(options, this);
    m_nameField->setObjectName(QStringLiteral("custom_metric_name"));
    m_nameField->setEnabled(options.enabled);
    // The stored name carries the prefix that save() puts in front, so "custom.pace" is shown as
    // "pace" and saved as "custom.pace" again.
    if (m_metric)
        m_nameField->setText(QString(m_metric->name).remove(QStringLiteral("custom.")));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // An empty placeholder, so that the first rebuild() has an old body to replace like any later
    // one.
    m_body = new QWidget(this);
    layout->addWidget(m_body);
    rebuild();
}

// Without a metric the member defaults stand: a calculation with the value type "number". A stored
// metric that has no value type gets "number" too.
void AddOrUpdateCustomMetricView::loadMetric()
{
    if (!m_metric)
        return;
    m_expression = m_metric->expression;
    m_filters = m_metric->filters;
    m_valueType = m_metric->valueType.value_or(QStringLiteral("number"));
    m_selectedType = m_metric->type;
}

// Also true when the metric was loaded as a script, whatever type is selected now, so the dialog
// keeps such a metric read-only.
bool AddOrUpdateCustomMetricView::isScriptType() const
{
    return m_selectedType == CustomMetricType::script
        || (m_metric && m_metric->type == CustomMetricType::script);
}

QString AddOrUpdateCustomMetricView::heading() const
{
    if (m_form == Form::page && m_metric)
        return tx(l10n::cmeEditHeading);
    return tx(l10n::cmeAddHeading);
}

// In the dialog, script is a one-way choice: once it is selected isScriptType() holds, and later
// calls return at the first check. The page form refuses a change to script at the second check.
void AddOrUpdateCustomMetricView::selectType(CustomMetricType type)
{
    if (m_form == Form::dialog && isScriptType())
        return;
    if (m_form == Form::page && type == CustomMetricType::script)
        return;
    m_selectedType = type;
    // rebuild() moves and shows the name field but leaves its enabled state alone, so it is
    // switched off here.
    if (m_form == Form::dialog && isScriptType())
        m_nameField->setEnabled(false);
    rebuild();
}

void AddOrUpdateCustomMetricView::setValueType(const QString &valueType)
{
    m_valueType = valueType;
    rebuild();
}

// Called by the expression input with its text. There is no rebuild() here, because it would
// replace the very input the user is typing in. A message about the earlier text is cleared.
void AddOrUpdateCustomMetricView::setExpression(const QString &expression)
{
    m_expression = expression;
    if (m_errorMessage)
        setError(std::nullopt);
}

// No redraw, as it would replace the FilterInput that is reporting the change.
void AddOrUpdateCustomMetricView::setFilters(std::vector<VelmoraFilter> filters)
{
    m_filters = std::move(filters);
}

// No message clears both fields. The text is also kept in m_errorMessage so that a later rebuild()
// can pass it on; m_expressionInput is null while the form shows no expression.
void AddOrUpdateCustomMetricView::setError(std::optional<QString> message)
{
    m_errorMessage = std::move(message);
    m_nameField->setErrorText(m_errorMessage.value_or(QString()));
    if (m_expressionInput)
        m_expressionInput->setErrorMessage(m_errorMessage);
}

void AddOrUpdateCustomMetricView::rebuild()
{
    // The name field stays (with its text and focus); everything around it is drawn anew.
    m_nameField->setParent(this);
    // By now the field has left the old body, which would otherwise delete it as its child. It
    // stays hidden until it joins the new body.
    m_nameField->hide();
    auto *old = m_body;
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("custom_metric_editor_body"));
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_body);
    // Deletion waits for the event loop, so the old body is also hidden at once and the two are
    // not seen together.
    old->deleteLater();
    old->hide();
    // The old input and button still exist at this point, so the QPointers would not clear
    // themselves yet. Null keeps setError() off the discarded input when the new body has none.
    m_expressionInput = nullptr;
    m_saveButton = nullptr;

    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *title = new QLabel(heading(), m_body);
    title->setObjectName(QStringLiteral("custom_metric_editor_heading"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    column->addWidget(title);
    const bool script = isScriptType();
    if (m_form == Form::dialog && script) {
        auto *notice = wrappedLabel(tx(l10n::cmeScriptNotEditable), m_body);
        notice->setObjectName(QStringLiteral("custom_metric_script_notice"));
        QPalette palette = notice->palette();
        palette.setColor(QPalette::WindowText, getRed(this));
        notice->setPalette(palette);
        column->addWidget(notice);
    }
    m_nameField->setParent(m_body);
    // setParent() hides a widget, so the field has to be shown again.
    m_nameField->show();
    column->addWidget(m_nameField);
    if (m_form == Form::page && m_selectedType == CustomMetricType::script) {
        auto *notice = wrappedLabel(tx(l10n::cmeScriptNotice), m_body);
        notice->setObjectName(QStringLiteral("custom_metric_script_notice"));
        column->addWidget(notice);
    }
    // The page form leaves out the type choice for a script. Together with the tests for the
    // expression and the buttons below, such a page holds just the heading, the name field and the
    // notice.
    const bool typeShown = m_form == Form::dialog || m_selectedType != CustomMetricType::script;
    if (typeShown) {
        std::vector<CustomMetricType> types {
            CustomMetricType::calculation, CustomMetricType::manualInput};
        // Script is offered in the dialog alone, which matches selectType() refusing it on the
        // page.
        if (m_form == Form::dialog)
            types.push_back(CustomMetricType::script);
        auto *type = new VelmoraDropdownButton<CustomMetricType>(
            m_selectedType,
            [this](const CustomMetricType &chosen) {
                // Redrawing deletes the dropdown that is still handling the choice.
                QMetaObject::invokeMethod(
                    this, [this, chosen] { selectType(chosen); }, Qt::QueuedConnection);
            },
            types, tx(l10n::cmeSelectType), m_body);
        type->setObjectName(QStringLiteral("custom_metric_type"));
        type->setItemLabel(typeLabel);
        column->addWidget(type, 0, Qt::AlignLeft);
    }
    if (m_selectedType == CustomMetricType::manualInput) {
        column->addWidget(wrappedLabel(tx(l10n::cmeManualInputHelp), m_body));
        auto *valueType = new VelmoraDropdownButton<QString>(
            m_valueType,
            [this](const QString &chosen) {
                // Queued for the same reason as the type: setValueType() redraws and would replace
                // this dropdown during its own callback.
                QMetaObject::invokeMethod(
                    this, [this, chosen] { setValueType(chosen); }, Qt::QueuedConnection);
            },
            {QStringLiteral("number"), QStringLiteral("text")}, tx(l10n::cmeSelectValueType),
            m_body);
        valueType->setItemLabel([](const QString &value) {
            // The stored value stays "number" or "text"; the user reads it in the language.
            if (value == QLatin1String("number"))
                return tx(l10n::cmeValueNumber);
            if (value == QLatin1String("text"))
                return tx(l10n::cmeValueText);
            // Any other stored value is shown unchanged instead of as a blank.
            return value;
        });
        valueType->setObjectName(QStringLiteral("custom_metric_value_type"));
        column->addWidget(valueType, 0, Qt::AlignLeft);
        column->addWidget(wrappedLabel(
            AppLocalizations::current()(l10n::customMetricManualInputValueKinds), m_body));
    }
    // The forms differ for a script: the dialog still shows its filters and expression, the page
    // does not. Manual input shows neither in both forms.
    const bool expressionShown = m_form == Form::dialog
        ? m_selectedType != CustomMetricType::manualInput
        : m_selectedType == CustomMetricType::calculation;
    if (expressionShown) {
        auto *filters = new FilterInput(
            m_filters, [this](const std::vector<VelmoraFilter> &changed) { setFilters(changed); },
            m_services.filters, m_body);
        filters->setObjectName(QStringLiteral("custom_metric_filters"));
        column->addWidget(filters);
        // Gets the current error too, so a message set before a redraw is still there after it.
        m_expressionInput = new CustomMetricTextInput(
            m_expression, [this](const QString &text) { setExpression(text); }, m_errorMessage,
            m_services.metrics, m_body);
        column->addWidget(m_expressionInput);
    }
    const bool buttonsShown = m_form == Form::dialog || m_selectedType != CustomMetricType::script;
    if (buttonsShown) {
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *cancel = new VelmoraTextButton(
            tx(l10n::commonCancel),
            [this] {
                if (m_onCancel)
                    m_onCancel();
            },
            m_body);
        cancel->setObjectName(QStringLiteral("custom_metric_cancel"));
        buttons->addWidget(cancel);
        m_saveButton = new VelmoraButton(
            tx(l10n::commonSave), [this] { save(); }, m_body);
        m_saveButton->setObjectName(QStringLiteral("custom_metric_save"));
        // save() repeats this check, as it is public and can be called without the button.
        m_saveButton->setEnabledFlag(!(m_form == Form::dialog && script));
        buttons->addWidget(m_saveButton);
        column->addLayout(buttons);
    }
    column->addStretch(1);
}

// A failed name or expression check shows its message through setError() and returns before
// m_saving is set, so the user can correct the input and press again.
void AddOrUpdateCustomMetricView::save()
{
    if (m_form == Form::dialog && isScriptType()) {
        setError(tx(l10n::cmeScriptNotModifiable));
        return;
    }
    // A second press while a save runs would store the metric twice.
    if (m_saving)
        return;
    const QString name = m_nameField->text().trimmed();
    if (name.isEmpty()) {
        setError(tx(l10n::cmeNameEmpty));
        return;
    }
    // The check sees the bare name, before "custom." is put in front of it.
    if (auto invalid
        = NameValidation::getUrlSafeNameValidationError(name, tx(l10n::cmeMetricName))) {
        setError(*invalid);
        return;
    }
    const bool calculation = m_selectedType == CustomMetricType::calculation;
    // An expression that does not parse would be stored and never give a value: the parser's
    // message is shown instead, and nothing is saved. An empty one is left as the user's draft.
    if (calculation && !m_expression.trimmed().isEmpty()) {
        // The extracted variables are not used; the call is made for its parse error.
        if (auto parsed = CustomMetricEvaluator().extractVariables(m_expression);
            parsed.isFailure()) {
            setError(parsed.error().message);
            return;
        }
    }
    CustomMetric metric;
    // An edit keeps the id, so the result still refers to the same metric. A new metric, or one
    // with an empty id, gets a fresh UUID.
    metric.id = m_metric && !m_metric->id.isEmpty()
        ? m_metric->id
        : QUuid::createUuid().toString(QUuid::WithoutBraces);
    metric.name = QStringLiteral("custom.") + name;
    // Manual input drops an expression and filters entered earlier as a calculation. The members
    // keep them, so switching back while the form is open shows them again.
    metric.expression = calculation ? m_expression : QString();
    metric.filters = calculation ? m_filters : std::vector<VelmoraFilter> {};
    metric.type = m_selectedType;
    metric.valueType = m_valueType;

    // Looked up before the write starts and held by the worker's lambda as shared pointers, so the
    // use cases live until it is done. A missing one becomes a failed result there.
    auto saveUseCase = m_services.save ? m_services.save() : nullptr;
    auto updateUseCase = m_services.update ? m_services.update() : nullptr;
    // Whether there was a metric decides between storing and updating, and the update needs the
    // old version beside the new one. The worker's lambda captures copies and not the view, so it
    // reads no members while the user goes on typing.
    const std::optional<CustomMetric> stored = m_metric;
    m_saving = true;
    writeInBackground(
        write_lanes::customMetrics(), this,
        [saveUseCase, updateUseCase, stored, metric]() -> VoidResult {
            if (!stored) {
                if (!saveUseCase)
                    return VoidResult::failure(QStringLiteral("no save use case"));
                return saveUseCase->call({metric});
            }
            if (!updateUseCase)
                return VoidResult::failure(QStringLiteral("no update use case"));
            return updateUseCase->call({*stored, metric});
        },
        [this, metric](VoidResult result) {
            // Cleared before the outcome is looked at, so a failed save can be tried again.
            m_saving = false;
            if (!result.isSuccess()) {
                getLogger("custom_metrics")
                    .error(QStringLiteral("Error saving metric: ") + result.error().message,
                        result.error().message);
                // A refused name is the user's to mend; any other failure reads the same.
                setError(result.error().is(FailureKind::validation) ? result.error().message
                                                                    : tx(l10n::cmeSaveFailed));
                return;
            }
            // Comes last, since the callback may close the dialog that holds this form.
            if (m_onSaved)
                m_onSaved(metric);
        });
}

} // namespace velmora

#include "moc_custom_metric_editor.cpp"
