#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "models/widget_models/shared_enumerations.h"

#include <QString>

#include <optional>

namespace velmora {

/// One condition on query rows: a metric, a comparison and the operands, with an id.
class VelmoraFilter
{
public:
    /// An empty id gets a new time-based UUID.
    VelmoraFilter(
        QString metric, QuerableItemFilterComparison comparison, ValueList values, QString id = {});

    /// A new filter for the editors: comparison lessThan, no metric, no values.
    static VelmoraFilter empty();

    /// Fails with "Invalid comparison string: <text>" for an unknown symbol and with a type
    /// error for a missing or non-text comparison or a non-text id.
    static Result<VelmoraFilter> fromMap(const ValueMap &map);
    static VelmoraFilter read(const ValueMap &map); // throws ModelError
    /// "metric", "dataField" (the same text, for older readers), "comparison" (its symbol),
    /// "values" (with their kinds: numbers stay numbers), "id".
    ValueMap toMap() const;
    QString toJson() const;

    struct Changes
    {
        std::optional<QString> id {};
        std::optional<QString> metric {};
    };
    VelmoraFilter copyWith(const Changes &changes) const;

    const QString &metric() const { return m_metric; }
    QuerableItemFilterComparison comparison() const { return m_comparison; }
    const ValueList &values() const { return m_values; }
    const QString &id() const { return m_id; }

    /// Numbers compare by value (5 equals 5.0); a number never equals a text.
    bool operator==(const VelmoraFilter &other) const;
    size_t hash() const;
    QString toString() const;

private:
    QString m_metric;
    QuerableItemFilterComparison m_comparison;
    ValueList m_values;
    QString m_id;
};

/// The comparison whose symbol is exactly text ("<=" and so on); none for anything else.
std::optional<QuerableItemFilterComparison> getQuerableItemFilterComparisonFromString(
    QStringView text);
QString getQuerableItemFilterComparisonString(QuerableItemFilterComparison comparison);

/// Element-wise equality of value lists where numbers compare by value.
bool valueListsEqualByNumber(const ValueList &a, const ValueList &b);
bool valuesEqualByNumber(const Value &a, const Value &b);

} // namespace velmora
