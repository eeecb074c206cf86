#include "core/foundation/utils/query_row_stats.h"

#include <cmath>

namespace velmora {
namespace {

// Adds value into the running sum; false when it does not contribute.
struct Sum
{
    int64_t intSum = 0;
    double realSum = 0.0;
    bool isReal = false;
    int count = 0;

    void add(const Value &v)
    {
        if (v.isInt()) {
            if (isReal)
                realSum += double(v.toInt());
            else
                intSum += v.toInt();
            ++count;
        } else if (v.isDouble() && std::isfinite(v.toDouble())) {
            if (!isReal) {
                realSum = double(intSum);
                isReal = true;
            }
            realSum += v.toDouble();
            ++count;
        }
    }
    void addContributions(const Value &v)
    {
        if (v.isMap()) {
            for (const auto &[key, inner] : v.toMap())
                add(inner);
        } else {
            add(v);
        }
    }
    Value total() const { return isReal ? Value(realSum) : Value(intSum); }
};

Sum sumOf(const QString &variable, const std::vector<ValueMap> &rows)
{
    Sum sum;
    for (const ValueMap &row : rows)
        sum.addContributions(row.value(variable));
    return sum;
}

} // namespace

const QStringList &categoryColumns()
{
    static const QStringList columns {
        QStringLiteral("sleep.type"),
        QStringLiteral("sleep.weekday_number"),
        QStringLiteral("stress.resilience_level"),
        QStringLiteral("stress.day_summary"),
        QStringLiteral("stress.cardio_load_status"),
        QStringLiteral("training.type"),
        QStringLiteral("sleep.overall_sleep_score_qualifier"),
        QStringLiteral("sleep.sleep_score_duration"),
        QStringLiteral("sleep.sleep_score_stress"),
        QStringLiteral("sleep.sleep_score_awake_count"),
        QStringLiteral("sleep.sleep_score_rem_percentage"),
        QStringLiteral("sleep.sleep_score_restlessness"),
        QStringLiteral("sleep.sleep_score_light_percentage"),
        QStringLiteral("sleep.sleep_score_deep_percentage"),
        QStringLiteral("sleep.validation"),
        QStringLiteral("activity.activity_type"),
        QStringLiteral("activity.stress_qualifier"),
        QStringLiteral("tag"),
    };
    return columns;
}

double getAverageForVariable(const QString &variable, const std::vector<ValueMap> &rows)
{
    const Sum sum = sumOf(variable, rows);
    if (sum.count == 0)
        return 0.0;
    return (sum.isReal ? sum.realSum : double(sum.intSum)) / sum.count;
}

Value getCumulativeForVariable(const QString &variable, const std::vector<ValueMap> &rows)
{
    return sumOf(variable, rows).total();
}

bool isIdKey(const QString &key)
{
    if (key.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
        return true;
    if (key.size() < 3)
        return false;
    const QString tail = key.right(2);
    const QChar before = key.at(key.size() - 3);
    // snake_case, dotted or dashed: "session_id", "training.id", "session-id".
    if (tail.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0
        && (before == QLatin1Char('_') || before == QLatin1Char('.') || before == QLatin1Char('-')
            || before == QLatin1Char(' ')))
        return true;
    // camelCase: "sessionId", "sessionID" (an upper-case I after a lower-case letter or digit).
    if (tail.at(0) == QLatin1Char('I')
        && (tail.at(1) == QLatin1Char('d') || tail.at(1) == QLatin1Char('D'))
        && (before.isLower() || before.isDigit()))
        return true;
    return false;
}

std::optional<QString> getIdFromDataPoint(const ValueMap &row)
{
    const Value &id = row.value(u"id");
    if (!id.isNull())
        return id.isString() ? id.toString() : id.toDisplayString();
    for (const auto &[key, value] : row) {
        if (!isIdKey(key))
            continue;
        if (value.isNull())
            return std::nullopt;
        return value.isString() ? value.toString() : value.toDisplayString();
    }
    return std::nullopt;
}

QString getVariableFieldName(const QString &variable)
{
    const qsizetype dot = variable.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? variable : variable.mid(dot + 1);
}

} // namespace velmora
