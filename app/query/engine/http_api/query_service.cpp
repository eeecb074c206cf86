/*
 * Answers one metric query sent as HTTP text parameters. The text is turned into variable names, a
 * date range, filters, rollup settings and a limit, which go to velmoraMetricQuery as one
 * MetricQueryOptions. Parameter checks come before the query and throw at the first problem, so a
 * bad request never reaches the stores. Metrics that could not be computed come back through a
 * problem list shared with the query, which decides between a failure and rows with warnings. The
 * rows, the timing and the integrations found in the database are then written as one JSON object.
 */
#include "query/engine/http_api/query_service.h"

#include "core/foundation/logger.h"
#include "core/foundation/types/json.h"
#include "query/engine/http_api/api_error.h"
#include "query/engine/http_api/api_values.h"
#include "query/engine/metric_query.h"
#include "query/engine/queryable_metric_catalogue.h"
#include "stores/database/integrations_in_database.h"

#include <QElapsedTimer>

#include <algorithm>

namespace velmora {

using http_api::ApiError;
using http_api::ApiException;

namespace {

// Being noreturn, it lets the code after a failed check dereference an optional without an else
// branch.
[[noreturn]] void bad(const QString &message, std::optional<QString> details = {})
{
    throwBadRequest(message, std::move(details));
}

std::optional<DateTime> parseIsoDate(const QString &text)
{
    return parseApiDateTime(text);
}

// Checks the shape only; whether the name exists is asked of the catalogue later. "tag" and names
// starting with "custom." pass at once. Any other name needs a dot and a listed domain before it:
// "sleep.abc" splits into two parts and passes, "sleep" alone gives one part and fails. The
// comparison is case-sensitive.
bool isValidVariableFormat(const QString &v)
{
    if (v == QLatin1String("tag") || v.startsWith(QLatin1String("custom.")))
        return true;
    const QStringList parts = v.split(QLatin1Char('.'));
    static const QStringList domains {QStringLiteral("garmin"), QStringLiteral("polar"),
        QStringLiteral("oura"), QStringLiteral("sleep"), QStringLiteral("training"),
        QStringLiteral("activity"), QStringLiteral("stress"), QStringLiteral("sensing")};
    return parts.size() >= 2 && domains.contains(parts[0]);
}

// Each comparison has a short and a long spelling. An operator without a counterpart in the enum,
// such as "in" or "contains", gives nullopt, which handleQuery reports as unsupported.
std::optional<QuerableItemFilterComparison> comparisonFor(const QString &op)
{
    using C = QuerableItemFilterComparison;
    if (op == QLatin1String("eq") || op == QLatin1String("equal"))
        return C::equal;
    if (op == QLatin1String("ne") || op == QLatin1String("not_equal"))
        return C::notEqual;
    if (op == QLatin1String("gt") || op == QLatin1String("greater_than"))
        return C::moreThan;
    if (op == QLatin1String("gte") || op == QLatin1String("greater_than_equal"))
        return C::moreThanOrEqual;
    if (op == QLatin1String("lt") || op == QLatin1String("less_than"))
        return C::lessThan;
    if (op == QLatin1String("lte") || op == QLatin1String("less_than_equal"))
        return C::lessThanOrEqual;
    return std::nullopt;
}

// An absent parameter and an empty one both read as an empty string. Callers that must tell them
// apart pass present, which is true even for an empty value.
QString param(const std::map<QString, QString> &p, const char *name, bool *present = nullptr)
{
    const auto it = p.find(QString::fromLatin1(name));
    if (present)
        *present = it != p.end();
    return it == p.end() ? QString() : it->second;
}

} // namespace

// Presence is checked first, then each value is parsed, then the rules between values are applied.
// When a request has several mistakes, this order decides which one the caller hears about.
QByteArray handleQuery(const std::map<QString, QString> &params, const HttpApiServices &services)
{
    // Started before any parsing, so the reported time covers validation as well as the query.
    QElapsedTimer timer;
    timer.start();
    if (param(params, "variables").isEmpty())
        bad(QStringLiteral("Missing required parameter: variables"));
    if (param(params, "start").isEmpty())
        bad(QStringLiteral("Missing required parameter: start"));
    if (param(params, "end").isEmpty())
        bad(QStringLiteral("Missing required parameter: end"));
    // Pieces are trimmed and blank ones dropped: " a,,b " gives "a" and "b". A lone "," passes the
    // presence check above but leaves no names, hence the second check after the loop.
    QStringList variables;
    for (const QString &piece : param(params, "variables").split(QLatin1Char(',')))
        if (!piece.trimmed().isEmpty())
            variables << piece.trimmed();
    if (variables.isEmpty())
        bad(QStringLiteral("Variables parameter cannot be empty"));
    const auto start = parseIsoDate(param(params, "start"));
    const auto end = parseIsoDate(param(params, "end"));
    if (!start)
        bad(QStringLiteral("Invalid parameter format: ") + QStringLiteral("invalid date ")
            + param(params, "start"));
    if (!end)
        bad(QStringLiteral("Invalid parameter format: ") + QStringLiteral("invalid date ")
            + param(params, "end"));
    // Far dates overflow the range arithmetic below and no stored data lies outside these years.
    for (const auto &[date, name] : {std::pair {*start, "start"}, std::pair {*end, "end"}}) {
        // Both limits are inclusive: 1900 and 2200 pass, 1899 and 2201 do not. The name in the
        // pair finds the text as sent for the message.
        if (date.year() < 1900 || date.year() > 2200)
            bad(QStringLiteral("Invalid parameter format: date outside the years 1900 to 2200: ")
                + param(params, name));
    }

    // Holds a filter as it was sent until its operator and field have been checked. The value may
    // be of any JSON type.
    struct ApiFilter
    {
        QString field;
        QString op;
        Value value;
    };
    std::vector<ApiFilter> apiFilters;
    // An empty text counts as no filters. Otherwise an array is required, for example one object
    // with field "tag", operator "eq" and a value; a single object outside an array is refused.
    if (const QString f = param(params, "filters"); !f.isEmpty()) {
        auto parsed = parseJson(f);
        if (!parsed)
            bad(QStringLiteral("Invalid parameter format: ") + parsed.error().message);
        if (!parsed.value().isList())
            bad(QStringLiteral(
                "Failed to parse query parameters: filters must be a JSON array of objects"));
        for (const Value &item : parsed.value().toList()) {
            if (!item.isMap() || !item["field"].isString() || !item["operator"].isString())
                bad(QStringLiteral("Failed to parse query parameters: a filter needs text "
                                   "\"field\" and \"operator\""));
            apiFilters.push_back(
                {item["field"].toString(), item["operator"].toString(), item["value"]});
        }
    }
    // Presence is recorded apart from the text because a rollup is applied only when both
    // parameters were sent; one alone leaves the query without a rollup.
    bool hasType = false;
    bool hasFrame = false;
    const QString rollupType = param(params, "rollupType", &hasType);
    const QString rollupFrame = param(params, "rollupTimeframe", &hasFrame);
    std::optional<int64_t> limit;
    if (const QString l = param(params, "limit"); !l.isEmpty()) {
        // toLongLong clears ok for text that is no integer and for numbers beyond 64 bits. The
        // permitted range is checked further down.
        bool ok = false;
        limit = l.toLongLong(&ok);
        if (!ok)
            bad(QStringLiteral("Invalid limit parameter: must be an integer"));
    }

    getLogger("http_api")
        .debug(QStringLiteral("HTTP API: Executing query with %1 metrics for date range %2 to %3")
                   .arg(variables.size())
                   .arg(start->toString(), end->toString()));
    if (*start > *end)
        bad(QStringLiteral("Start date must be before end date"));
    // 31536000 is 365 times 86400 seconds, scaled to microseconds. The product, 31536000000000,
    // does not fit in 32 bits, hence the int64_t. Exactly 365 days pass; January 1 to January 1
    // across a leap day is 366 days and is refused.
    if (end->difference(*start).inMicroseconds() > int64_t(31536000) * 1000000)
        bad(QStringLiteral("Date range cannot exceed 365 days"));
    for (const QString &v : variables)
        if (!isValidVariableFormat(v))
            bad(QStringLiteral("Invalid variable format: ") + v);
    // A name the catalogue does not hold would be left out of every row without a word.
    for (const QString &v : variables)
        if (!v.startsWith(QLatin1String("custom.")) && v != QLatin1String("tag")
            && !isKnownQueryVariable(v))
            bad(QStringLiteral("Unknown variable: ") + v);
    bool combineDays = true;
    // The initializer calls param only to fill given, and the condition then tests given. An
    // absent parameter keeps the default of true, while one sent empty is an error because it
    // matches neither word. Case is ignored, so "TRUE" is accepted and "1" is not.
    if (bool given = false; param(params, "performDateCombining", &given), given) {
        const QString c = param(params, "performDateCombining").toLower();
        if (c != QLatin1String("true") && c != QLatin1String("false"))
            bad(QStringLiteral("Invalid performDateCombining parameter: must be true or false"));
        combineDays = c == QLatin1String("true");
    }
    // This list is wider than what comparisonFor can translate: "in", "not_in" and "contains" are
    // recognised here and refused later with the "Unsupported" message, so the caller can tell
    // them from a misspelt operator.
    static const QStringList operators {QStringLiteral("eq"), QStringLiteral("equal"),
        QStringLiteral("ne"), QStringLiteral("not_equal"), QStringLiteral("gt"),
        QStringLiteral("greater_than"), QStringLiteral("gte"), QStringLiteral("greater_than_equal"),
        QStringLiteral("lt"), QStringLiteral("less_than"), QStringLiteral("lte"),
        QStringLiteral("less_than_equal"), QStringLiteral("in"), QStringLiteral("not_in"),
        QStringLiteral("contains")};
    for (const ApiFilter &f : apiFilters) {
        if (!operators.contains(f.op))
            bad(QStringLiteral("Invalid filter operator: ") + f.op);
        if (!isValidVariableFormat(f.field))
            bad(QStringLiteral("Invalid filter field format: ") + f.field);
    }
    MetricQueryOptions options;
    if (hasType && hasFrame) {
        const auto type = rollupTypeFromName(rollupType);
        if (!type)
            bad(QStringLiteral("Invalid rollup type: ") + rollupType);
        const auto frame = rollupTimeframeFromName(rollupFrame);
        // The record timeframe is a known name, but it is refused here just like an unknown one.
        if (!frame || *frame == RollupTimeframe::record)
            bad(QStringLiteral("Invalid rollup timeframe: ") + rollupFrame);
        options.rollupType = type;
        options.rollupTimeframe = frame;
    }
    // The permitted range is 1 to 10000, both included. Without the parameter the optional stays
    // empty and skips both checks.
    if (limit && *limit < 1)
        bad(QStringLiteral("Limit must be a positive integer"));
    if (limit && *limit > 10000)
        bad(QStringLiteral("Limit cannot exceed 10000"));
    options.limit = limit;
    options.performDateCombining = combineDays;
    for (const ApiFilter &f : apiFilters) {
        const auto c = comparisonFor(f.op);
        if (!c)
            bad(QStringLiteral("Unsupported filter operator: ") + f.op);
        options.filters.emplace_back(f.field, *c, ValueList {f.value});
    }
    // The query writes into this local vector through the pointer in options, so it has to outlive
    // the call. It is read after a failed query as well as after a successful one.
    std::vector<MetricProblem> problems;
    options.problems = &problems;
    auto rows = velmoraMetricQuery(services.readers, variables, *start, *end, options);
    if (!rows) {
        getLogger("http_api")
            .error(QStringLiteral("HTTP API: Query execution failed"), rows.error().message);
        // A metric of the user's that could not be computed is theirs to fix: named. Any other
        // cause stays in the log.
        std::optional<QString> details;
        if (!problems.empty()) {
            QStringList texts;
            for (const MetricProblem &problem : problems)
                texts << problem.message;
            details = texts.join(QStringLiteral("; "));
        }
        throw ApiException(
            ApiError::internalServerError(QStringLiteral("Query execution failed"), details));
    }
    // What could not be computed is said: a failure when nothing asked for could be, else a
    // warning beside the rows of the rest.
    QStringList warnings;
    for (const MetricProblem &problem : problems)
        warnings << problem.message;
    // Problems are matched to variables by exact name. With variables "custom.a" and "custom.b"
    // and one problem on "custom.a", the rows still go out with a warning; with a problem on each,
    // the request fails.
    if (!warnings.isEmpty()
        && std::all_of(variables.begin(), variables.end(), [&](const QString &v) {
               return std::any_of(problems.begin(), problems.end(),
                   [&](const MetricProblem &p) { return p.metric == v; });
           }))
        throw ApiException(ApiError::internalServerError(
            QStringLiteral("Query execution failed"), warnings.join(QStringLiteral("; "))));
    // Without a database the metadata carries an empty list. A failed lookup fails the whole
    // request, even though the rows are already there.
    ValueList integrations;
    if (services.database) {
        auto names = getIntegrationsBasedOnDbData(*services.database);
        if (!names) {
            getLogger("http_api")
                .error(QStringLiteral("HTTP API: Query execution failed"), names.error().message);
            throw ApiException(
                ApiError::internalServerError(QStringLiteral("Query execution failed")));
        }
        for (const QString &n : names.value())
            integrations.push_back(n);
    }
    ValueList data;
    for (const ValueMap &row : rows.value())
        data.push_back(serializeApiValue(Value(row)));
    // Milliseconds up to this point: row serialization is included, writing the final JSON text is
    // not.
    const int64_t queryTime = timer.elapsed();
    getLogger("http_api")
        .debug(QStringLiteral(
            "HTTP API: Query completed successfully in %1ms, returned %2 data points")
                   .arg(queryTime)
                   .arg(data.size()));
    ValueMap answer {{QStringLiteral("success"), true}, {QStringLiteral("data"), Value(data)},
        {QStringLiteral("metadata"),
            Value(ValueMap {{QStringLiteral("queryTime"), queryTime},
                {QStringLiteral("dataPoints"), int64_t(data.size())},
                {QStringLiteral("integrations"), Value(integrations)}})}};
    // The key exists only when there is something to warn about, so clients must treat it as
    // optional.
    if (!warnings.isEmpty())
        answer.insert(QStringLiteral("warnings"), Value(warnings));
    return toJsonBytes(Value(answer));
}

} // namespace velmora
