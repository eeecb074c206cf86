/*
 * Lets the user set an item limit, the metric to order by and the order direction, in three fields
 * stacked top to bottom. Each field reports to its own callback in the options. Metric and
 * direction are reported as they are picked, while an edit of the limit waits on a timer and is
 * reported when that fires.
 */
#include "kit/query_pickers/input/ordering_selector.h"

#include "core/foundation/l10n/texts/sessions_texts.h"
#include "kit/query_pickers/input/queryable_metrics_dropdown.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/snackbar/toast_timer.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <limits>

namespace velmora {

// The body has to read m_options, as options has been moved from. A timer passed in is owned here
// and takes the place of the default QtToastTimer, so a caller can control the wait.
OrderingSelector::OrderingSelector(
    OrderingSelectorOptions options, QWidget *parent, std::unique_ptr<ToastTimer> timer)
    : QWidget(parent), m_options(std::move(options)),
      m_timer(timer ? std::move(timer) : std::make_unique<QtToastTimer>())
{
    setObjectName(QStringLiteral("OrderingSelector"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    TextInputOptions field;
    field.label = tx(l10n::pickerMaxItems);
    field.width = 200;
    // Reduces each edit to what keepMaxItemsDigits lets through; the digits-only input hint below
    // merely suggests a keyboard and blocks nothing.
    field.filters
        = {[](const QString &, const QString &after) { return keepMaxItemsDigits(after); }};
    field.onChanged = [this](const QString &text) { maxItemsEdited(text); };
    m_maxItems = new VelmoraDenseTextField(field, this);
    m_maxItems->setObjectName(QStringLiteral("max_items_field"));
    m_maxItems->editor()->setInputMethodHints(Qt::ImhDigitsOnly);
    // Set once: later limits from the owner do not replace what the user sees.
    if (m_options.maxItems)
        m_maxItems->setText(QString::number(*m_options.maxItems));
    layout->addWidget(m_maxItems, 0, Qt::AlignLeft);

    QuerableMetricsDropdownOptions picker;
    picker.label = tx(l10n::pickerOrderBy);
    picker.showLabel = true;
    picker.width = std::numeric_limits<double>::infinity();
    // The owner's metrics only find the shown choice; the picker offers the provider's metrics.
    picker.selectedMetric = orderByMetric(m_options.metrics, m_options.orderBy);
    // Only the metric's variable is reported. An empty std::function throws when called, hence the
    // check here and in the other callbacks.
    picker.onMetricSelected = [this](const VelmoraQuerableMetric &m) {
        if (m_options.onOrderByChanged)
            m_options.onOrderByChanged(m.variable);
    };
    m_orderBy = new QuerableMetricsDropdown2(picker, this);
    layout->addWidget(m_orderBy);

    // Ascending is what shows when the owner gave no order type.
    m_orderType = new VelmoraDropdownButton<OrderType>(
        m_options.orderType.value_or(OrderType::ascending),
        [this](const OrderType &type) {
            if (m_options.onOrderTypeChanged)
                m_options.onOrderTypeChanged(type);
        },
        {OrderType::ascending, OrderType::descending}, tx(l10n::pickerOrderType), this);
    m_orderType->setObjectName(QStringLiteral("order_type_selector"));
    m_orderType->setLabel(tx(l10n::pickerOrderType));
    m_orderType->setFieldWidth(std::numeric_limits<double>::infinity());
    m_orderType->setItemLabel([](const OrderType &type) { return orderTypeLabel(type); });
    layout->addWidget(m_orderType);
    layout->addStretch(1);
}

// The waiting callback holds a plain this pointer, so it must not run once the selector is gone.
OrderingSelector::~OrderingSelector()
{
    // An edit still waiting when the selector goes is dropped, not reported late.
    m_timer->stop();
}

// The text is captured by value, so the callback reads the text of this edit, not whatever the
// field holds when it fires.
void OrderingSelector::maxItemsEdited(const QString &text)
{
    m_timer->start(kMaxItemsQuietMs, [this, text] {
        if (m_options.onMaxItemsChanged)
            m_options.onMaxItemsChanged(readMaxItems(text));
    });
}

} // namespace velmora

#include "moc_ordering_selector.cpp"
