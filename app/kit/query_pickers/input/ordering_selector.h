#pragma once

#include "kit/query_pickers/input/ordering_selector_rules.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace velmora {

class QuerableMetricsDropdown2;
class ToastTimer;
class VelmoraDenseTextField;
template<typename T> class VelmoraDropdownButton;

struct OrderingSelectorOptions
{
    std::optional<int64_t> maxItems;
    std::optional<QString> orderBy;
    /// Where orderBy is looked up to show the picker's choice.
    MetricList metrics;
    std::optional<OrderType> orderType;
    std::function<void(std::optional<int64_t>)> onMaxItemsChanged;
    std::function<void(const QString &)> onOrderByChanged;
    std::function<void(OrderType)> onOrderTypeChanged;
};

/// How many rows a table shows and in which order: a "Max items" field reported once it has been
/// still for 500 ms, an "Order by" metric picker and an "Order type" selector. It reports each
/// change and never changes its own inputs.
class OrderingSelector : public QWidget
{
    Q_OBJECT
public:
    /// timer: the field's quiet time; none gives the interface thread's timer.
    explicit OrderingSelector(OrderingSelectorOptions options, QWidget *parent = nullptr,
        std::unique_ptr<ToastTimer> timer = nullptr);
    ~OrderingSelector() override;

    VelmoraDenseTextField *maxItemsField() const { return m_maxItems; }
    QuerableMetricsDropdown2 *orderByPicker() const { return m_orderBy; }
    VelmoraDropdownButton<OrderType> *orderTypeSelector() const { return m_orderType; }

private:
    void maxItemsEdited(const QString &text);

    OrderingSelectorOptions m_options;
    std::unique_ptr<ToastTimer> m_timer;
    VelmoraDenseTextField *m_maxItems = nullptr;
    QuerableMetricsDropdown2 *m_orderBy = nullptr;
    VelmoraDropdownButton<OrderType> *m_orderType = nullptr;
};

} // namespace velmora
