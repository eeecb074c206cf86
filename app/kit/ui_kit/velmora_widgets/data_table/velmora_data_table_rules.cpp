/*
 * Turns data table rows, held as value maps, into what the table shows: their order, cell texts,
 * ids, tags, tints, width and entry animation. The functions work from their arguments and keep no
 * table state between calls. Sorting compares cells with one shared comparison, except for the
 * date and tag columns, which bring their own keys. Only sorting changes the rows it is given; the
 * other functions return new values.
 */
#include "kit/ui_kit/velmora_widgets/data_table/velmora_data_table_rules.h"

#include "core/foundation/types/readable_names.h"
#include "models/widget_models/query_row_helpers.h"
#include "models/widget_models/value_formatting.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

int sign(double d)
{
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

int compareNumbers(const Value &a, const Value &b)
{
    // Two integers are compared as integers, because a double cannot tell neighbours above 2^53
    // apart: 9007199254740992 and 9007199254740993 would come out equal.
    if (a.isInt() && b.isInt()) {
        const int64_t x = a.toInt(), y = b.toInt();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const double x = a.toDouble(), y = b.toDouble();
    // NaN answers false to both < and >, so without a fixed place it would seem equal to every
    // number and break the strict weak ordering that std::stable_sort needs.
    const bool nx = std::isnan(x), ny = std::isnan(y);
    if (nx || ny)
        return nx == ny ? 0 : nx ? 1 : -1;
    if (x != y)
        return x < y ? -1 : 1;
    // Only equal values get here. The == operator ignores the sign of zero, so the sign bit
    // decides between −0.0 and 0.0.
    if (x == 0 && std::signbit(x) != std::signbit(y))
        return std::signbit(x) ? -1 : 1;
    return 0;
}

Value millis(const DateTime &d)
{
    return Value(d.millisecondsSinceEpoch());
}

double easeOutQuart(double x)
{
    return 1 - std::pow(1 - x, 4);
}

} // namespace

DataTableConfiguration DataTableConfiguration::copyWith(const Changes &c) const
{
    DataTableConfiguration out = *this;
    // Tests whether a value was given, not whether it is empty: a given empty list does replace
    // the columns.
    if (c.columns)
        out.columns = *c.columns;
    if (c.maxItems)
        out.maxItems = c.maxItems;
    if (c.orderBy)
        out.orderBy = c.orderBy;
    if (c.orderType)
        out.orderType = c.orderType;
    if (c.showTags)
        out.showTags = *c.showTags;
    return out;
}

ValueMap DataTableConfiguration::toMap() const
{
    return ValueMap {{"columns", Value(columns)}, {"maxItems", Value(maxItems)},
        {"orderBy", Value(orderBy)},
        {"orderType", orderType ? Value(enumName(*orderType)) : Value()}, {"showTags", showTags}};
}

QString DataTableConfiguration::toString() const
{
    auto opt = [](const auto &v, auto text) { return v ? text(*v) : QStringLiteral("null"); };
    // The arg() call with several strings fills all places in one pass, so a column name that
    // itself contains "%2" is not filled in again.
    return QStringLiteral("DataTableConfiguration(columns: [%1], maxItems: %2, orderBy: %3, "
                          "orderType: %4, showTags: %5)")
        .arg(columns.join(QStringLiteral(", ")),
            opt(maxItems, [](int64_t n) { return QString::number(n); }),
            opt(orderBy, [](const QString &s) { return s; }),
            opt(orderType, [](OrderType t) { return QStringLiteral("OrderType.") + enumName(t); }),
            showTags ? QStringLiteral("true") : QStringLiteral("false"));
}

int compareVelmoraDataTableCellValues(const Value &a, const Value &b)
{
    if (a.isNull() && b.isNull())
        return 0;
    // As 0, a null falls between negative and positive numbers: against -5 the result is 1,
    // against 5 it is -1. The branch for a null b mirrors this one, so swapping the arguments
    // flips the sign.
    if (a.isNull()) {
        if (b.isNumber())
            return compareNumbers(Value(0), b);
        if (b.isDateTime())
            return compareNumbers(Value(0), millis(b.toDateTime()));
        return -1;
    }
    if (b.isNull()) {
        if (a.isNumber())
            return compareNumbers(a, Value(0));
        if (a.isDateTime())
            return compareNumbers(millis(a.toDateTime()), Value(0));
        return 1;
    }
    if (a.isNumber() && b.isNumber())
        return compareNumbers(a, b);
    if (a.isDateTime() && b.isDateTime()) {
        const auto c = a.toDateTime() <=> b.toDateTime();
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (a.isDateTime() && b.isNumber())
        return compareNumbers(millis(a.toDateTime()), b);
    if (a.isNumber() && b.isDateTime())
        return compareNumbers(a, millis(b.toDateTime()));
    if (a.isString() && b.isString())
        return sign(QString::compare(a.toString(), b.toString(), Qt::CaseSensitive));
    if (a.isBool() && b.isBool())
        return a.toBool() == b.toBool() ? 0 : a.toBool() ? 1 : -1;
    // Reached by pairs of different kinds, such as a bool and a text, and by kinds not handled
    // above.
    return sign(QString::compare(a.toDisplayString(), b.toDisplayString(), Qt::CaseSensitive));
}

std::optional<QString> velmoraDataTableRowId(const ValueMap &row)
{
    const QString key = getIdKey(row);
    if (!row.contains(key) || row.value(key).isNull())
        return std::nullopt;
    return row.value(key).toDisplayString();
}

QString dataTableDatePattern(const QString &pattern)
{
    // "dd.MM.yyyy HH:mm" becomes "dd.MM.yyyy": the spaces before the hours go too. A pattern
    // without "HH:mm" comes back unchanged.
    static const QRegularExpression time(QStringLiteral("\\s*HH:mm.*$"));
    return QString(pattern).replace(time, QString());
}

QString dataTableDateText(const ValueMap &row, const QString &pattern)
{
    Result<std::optional<DateTime>> date = getSuitableDateTimeFromDataPoint(row);
    // A failed lookup and a successful one that found no date both show the dash.
    if (!date || !date.value())
        return QStringLiteral("-");
    return formatDate(date.value()->toLocal(), shownDatePattern(dataTableDatePattern(pattern)));
}

QString dataTableMetricText(const ValueMap &row, const QString &key)
{
    const Value &v = row.value(key);
    if (v.isNull())
        return QStringLiteral("-");
    // Sport types and source keys are identifiers; a person reads their names.
    if (v.isString()) {
        const QString field = formatterFieldName(key);
        // Other keys whose field is "type" are not taken for sports; they go on to the general
        // name lookup below.
        if (field == QLatin1String("type")
            && (key == field || key.startsWith(QLatin1String("training."))))
            return sportDisplayName(v.toString());
        if (field == QLatin1String("integration"))
            return sourceDisplayName(v.toString());
        // A result equal to the raw text counts as no name found, and the value goes on to the
        // general formatter.
        if (const QString named = metricValueDisplayName(field, v.toString());
            named != v.toString())
            return named;
    }
    return attemptToFormatVariableData(key, v);
}

int dataTableMinimumWidth(bool selectionMode, bool narrow, int columnCount, bool showTagsColumn)
{
    // For example, a wide table with 4 columns and tags but no selection asks for 0 + 88 + 480 +
    // 150 + 60 = 778.
    return (selectionMode ? 48 : 0) + (narrow ? 70 : 88) + columnCount * (narrow ? 130 : 120)
        + (showTagsColumn ? 150 : 0) + (narrow ? 0 : 60);
}

std::vector<VelmoraDataTableTag> dataTableTagsOfRow(
    const ValueMap &row, const std::vector<VelmoraDataTableTag> &tags)
{
    std::vector<VelmoraDataTableTag> out;
    const Value &id = row.value(getIdKey(row));
    // Matches keep the order of the given tags, and a row may get several or none.
    for (const VelmoraDataTableTag &t : tags)
        if (Value(t.sessionId) == id)
            out.push_back(t);
    return out;
}

std::optional<double> dataTableRowTintOpacity(const std::optional<QString> &rowId,
    const std::optional<QString> &menuRowId, const QSet<QString> &selectedIds)
{
    // Tested first, so a row that is both selected and has its menu open gets 0.18. A row without
    // an id gets no tint.
    if (rowId && menuRowId && *rowId == *menuRowId)
        return 0.18;
    if (rowId && selectedIds.contains(*rowId))
        return 0.12;
    return std::nullopt;
}

double dataTableRowEntryValue(int row, double t)
{
    // Rows start 0.05 apart and run for 0.3. Row 2 runs from 0.1 to 0.4, so at t = 0.25 it is
    // halfway and the easing gives 1 - 0.5^4 = 0.9375.
    const double start = std::min(0.05 * row, 1.0);
    const double end = std::min(0.05 * row + 0.3, 1.0);
    // From row 20 on, start and end are both capped at 1. Such a row jumps to its final value at
    // the end, and the division by zero below is avoided.
    if (end <= start)
        return t >= 1.0 ? 1.0 : 0.0;
    return easeOutQuart(std::clamp((t - start) / (end - start), 0.0, 1.0));
}

void sortDataTableRows(
    std::vector<ValueMap> &rows, const QString &column, bool ascending, const DateTime &now)
{
    // Equal cells (c == 0) give false in both directions, so the stable sorts below keep their
    // earlier order when descending too. Reversing an ascending result would flip those ties.
    auto ordered = [ascending](int c) { return ascending ? c < 0 : c > 0; };
    if (column == kDataTableDateColumn) {
        auto dateOf = [&now](const ValueMap &row) {
            Result<std::optional<DateTime>> d = getSuitableDateTimeFromDataPoint(row);
            return d && d.value() ? *d.value() : now;
        };
        // Dates are worked out once per row up front instead of in every comparison. The rows are
        // moved in here and moved back after sorting.
        std::vector<std::pair<DateTime, ValueMap>> keyed;
        keyed.reserve(rows.size());
        // std::move is only a cast here, so dateOf still reads a full row, whichever argument is
        // evaluated first.
        for (ValueMap &r : rows)
            keyed.emplace_back(dateOf(r), std::move(r));
        std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) {
            const auto c = a.first <=> b.first;
            return ordered(c < 0 ? -1 : c > 0 ? 1 : 0);
        });
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = std::move(keyed[i].second);
        return;
    }
    if (column == QStringLiteral("tags")) {
        std::stable_sort(rows.begin(), rows.end(), [&](const ValueMap &a, const ValueMap &b) {
            const qsizetype x = qsizetype(a.value(u"tags").toList().size());
            const qsizetype y = qsizetype(b.value(u"tags").toList().size());
            return ordered(x < y ? -1 : x > y ? 1 : 0);
        });
        return;
    }
    std::stable_sort(rows.begin(), rows.end(), [&](const ValueMap &a, const ValueMap &b) {
        return ordered(compareVelmoraDataTableCellValues(a.value(column), b.value(column)));
    });
}

} // namespace velmora
