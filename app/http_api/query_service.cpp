/*
 * Answers metric queries, lists templates and planned sessions, and creates both from JSON bodies.
 * The handlers check their input and throw an ApiException on the first problem; a normal return
 * is the JSON of a successful answer. Data comes and goes through the readers, callbacks and
 * database in HttpApiServices, and the handlers share no state. Query rows and listed records pass
 * through serialize so that dates become text. An absent list callback gives an empty list, but an
 * absent save callback counts as a failed save.
 */
#include "http_api/query_service.h"

#include "core/metric_query/metric_query.h"
#include "data/database/integrations_in_database.h"
#include "http_api/api_error.h"
#include "core/types/json.h"
#include "logger.h"

#include <QElapsedTimer>
#include <QUuid>

namespace velmora {

namespace {

// Never returns, which the handlers rely on: they dereference optionals and read parsed values
// right after a failed check would have ended here.
[[noreturn]] void bad(const QString &message, std::optional<QString> details = {})
{
    throw ApiException(ApiError::badRequest(message, std::move(details)));
}

// Tries a full timestamp first. Text that this rejects but Qt reads as an ISO date, such as
// "2025-01-15", is taken as that date in local time.
std::optional<DateTime> parseIsoDate(const QString &text)
{
    if (auto dt = DateTime::tryParse(text))
        return dt;
    const QDate d = QDate::fromString(text, Qt::ISODate);
    if (d.isValid())
        return DateTime::fromLocalDate(d);
    return std::nullopt;
}

// Checks the form only, not whether the metric exists. "sleep.duration" passes, while "sleep" has
// no second part and "weather.rain" has an unknown domain. The comparison is case-sensitive, so
// "Sleep.duration" fails too.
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

// Accepts a short and a long spelling for each comparison. The empty result matters for "in",
// "not_in" and "contains", which handleQuery recognises as operators but cannot translate.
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

// Rebuilds lists and maps recursively so that a date at any depth becomes ISO 8601 text; other
// values are returned unchanged.
Value serialize(const Value &v)
{
    if (v.isDateTime())
        return v.toDateTime().toIso8601String();
    if (v.isList()) {
        ValueList out;
        for (const Value &x : v.toList())
            out.push_back(serialize(x));
        return Value(std::move(out));
    }
    if (v.isMap()) {
        ValueMap out;
        for (const auto &[k, x] : v.toMap())
            out.insert(k, serialize(x));
        return Value(std::move(out));
    }
    return v;
}

// An absent parameter and an empty one both give an empty string; a caller that must tell them
// apart passes present.
QString param(const std::map<QString, QString> &p, const char *name, bool *present = nullptr)
{
    const auto it = p.find(QString::fromLatin1(name));
    if (present)
        *present = it != p.end();
    return it == p.end() ? QString() : it->second;
}

// A blank body gets its own message, so a client can tell it from malformed JSON. Valid JSON that
// is not an object, such as an array, is refused as well.
ValueMap bodyObject(const QByteArray &body)
{
    if (body.trimmed().isEmpty())
        bad(QStringLiteral("Request body is required"));
    auto parsed = parseJson(QByteArrayView(body));
    if (!parsed || !parsed.value().isMap())
        bad(QStringLiteral("Invalid JSON format in request body"));
    return parsed.value().toMap();
}

} // namespace

// Parses the parameters first, then checks their ranges and names, and only then runs the query,
// so a bad request costs no database work. When several things are wrong, the client hears about
// the first one in this order.
QByteArray handleQuery(const std::map<QString, QString> &params, const HttpApiServices &services)
{
    QElapsedTimer timer;
    timer.start();
    if (param(params, "variables").isEmpty())
        bad(QStringLiteral("Missing required parameter: variables"));
    if (param(params, "start").isEmpty())
        bad(QStringLiteral("Missing required parameter: start"));
    if (param(params, "end").isEmpty())
        bad(QStringLiteral("Missing required parameter: end"));
    QStringList variables;
    // Blank pieces are dropped: "sleep.a, ,training.b" gives two variables, while "," gives none
    // and fails the check below.
    for (const QString &piece : param(params, "variables").split(QLatin1Char(',')))
        if (!piece.trimmed().isEmpty())
            variables << piece.trimmed();
    if (variables.isEmpty())
        bad(QStringLiteral("Variables parameter cannot be empty"));
    const auto start = parseIsoDate(param(params, "start"));
    const auto end = parseIsoDate(param(params, "end"));
    // Both dates must be known to be valid before they are dereferenced in the range checks.
    if (!start)
        bad(QStringLiteral("Invalid parameter format: ") + QStringLiteral("invalid date ") + param(params, "start"));
    if (!end)
        bad(QStringLiteral("Invalid parameter format: ") + QStringLiteral("invalid date ") + param(params, "end"));

    struct ApiFilter { QString field; QString op; Value value; };
    std::vector<ApiFilter> apiFilters;
    // An absent or empty parameter means no filters. Otherwise it must hold a JSON array, even for
    // a single filter.
    if (const QString f = param(params, "filters"); !f.isEmpty()) {
        auto parsed = parseJson(f);
        if (!parsed)
            bad(QStringLiteral("Invalid parameter format: ") + parsed.error().message);
        if (!parsed.value().isList())
            bad(QStringLiteral("Failed to parse query parameters: filters must be a JSON array of objects"));
        for (const Value &item : parsed.value().toList()) {
            // Only the shape is checked here; operator and field names are checked further down,
            // and the value may have any type.
            if (!item.isMap() || !item["field"].isString() || !item["operator"].isString())
                bad(QStringLiteral("Failed to parse query parameters: a filter needs text \"field\" and \"operator\""));
            apiFilters.push_back({item["field"].toString(), item["operator"].toString(), item["value"]});
        }
    }
    // The flags record presence, because a rollup is applied only when both parameters were sent.
    bool hasType = false;
    bool hasFrame = false;
    const QString rollupType = param(params, "rollupType", &hasType);
    const QString rollupFrame = param(params, "rollupTimeframe", &hasFrame);
    std::optional<int64_t> limit;
    if (const QString l = param(params, "limit"); !l.isEmpty()) {
        bool ok = false;
        // Text such as "10k" fails here, whereas "0" parses and is refused by the range check
        // later.
        limit = l.toLongLong(&ok);
        if (!ok)
            bad(QStringLiteral("Invalid limit parameter: must be an integer"));
    }

    // Equal start and end pass, since only a later start is refused.
    if (*start > *end)
        bad(QStringLiteral("Start date must be before end date"));
    // 31536000 seconds is 365 * 86400. The product in microseconds is about 3.15e13, too large for
    // 32 bits, hence the int64_t. A span of exactly 365 days is still allowed.
    if (end->difference(*start).inMicroseconds() > int64_t(31536000) * 1000000)
        bad(QStringLiteral("Date range cannot exceed 365 days"));
    for (const QString &v : variables)
        if (!isValidVariableFormat(v))
            bad(QStringLiteral("Invalid variable format: ") + v);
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
    // One rollup parameter without the other is ignored, and the query runs without a rollup.
    if (hasType && hasFrame) {
        const auto type = rollupTypeFromName(rollupType);
        if (!type)
            bad(QStringLiteral("Invalid rollup type: ") + rollupType);
        const auto frame = rollupTimeframeFromName(rollupFrame);
        // The record timeframe is refused with the same message as an unknown name.
        if (!frame || *frame == RollupTimeframe::record)
            bad(QStringLiteral("Invalid rollup timeframe: ") + rollupFrame);
        options.rollupType = type;
        options.rollupTimeframe = frame;
    }
    // Accepts 1 to 10000 inclusive. An absent limit stays empty in the options, so the query
    // itself decides what that means.
    if (limit && *limit < 1)
        bad(QStringLiteral("Limit must be a positive integer"));
    if (limit && *limit > 10000)
        bad(QStringLiteral("Limit cannot exceed 10000"));
    options.limit = limit;
    for (const ApiFilter &f : apiFilters) {
        // Catches operators that passed the list above but have no comparison, such as "contains";
        // they get "Unsupported" rather than "Invalid".
        const auto c = comparisonFor(f.op);
        if (!c)
            bad(QStringLiteral("Unsupported filter operator: ") + f.op);
        // The options take a list of values, so the single value is wrapped in one.
        options.filters.emplace_back(f.field, *c, ValueList {f.value});
    }
    auto rows = velmoraMetricQuery(services.readers, variables, *start, *end, options);
    if (!rows) {
        // The detailed reason goes to the log only; the client gets a general message that reveals
        // nothing about the database.
        getLogger().error(QStringLiteral("HTTP API: Query execution failed"), rows.error().message);
        throw ApiException(ApiError::internalServerError(QStringLiteral("Query execution failed")));
    }
    ValueList integrations;
    // Without a database the integrations list stays empty. A failed lookup, however, fails the
    // whole answer even though the rows are already there.
    if (services.database) {
        auto names = getIntegrationsBasedOnDbData(*services.database);
        if (!names) {
            getLogger().error(QStringLiteral("HTTP API: Query execution failed"), names.error().message);
            throw ApiException(ApiError::internalServerError(QStringLiteral("Query execution failed")));
        }
        for (const QString &n : names.value())
            integrations.push_back(n);
    }
    ValueList data;
    for (const ValueMap &row : rows.value())
        data.push_back(serialize(Value(row)));
    // Covers validation, the query, the integration lookup and the conversion of the rows, but not
    // the final JSON encoding. dataPoints counts rows, so one row with three variables counts
    // once.
    const int64_t queryTime = timer.elapsed();
    ValueMap answer {{QStringLiteral("success"), true}, {QStringLiteral("data"), Value(data)},
        {QStringLiteral("metadata"),
            Value(ValueMap {{QStringLiteral("queryTime"), queryTime},
                {QStringLiteral("dataPoints"), int64_t(data.size())},
                {QStringLiteral("integrations"), Value(integrations)}})}};
    return toJsonBytes(Value(answer));
}

// A callback that is not set gives an empty list with count 0, while one that fails gives an
// internal server error, so clients can tell "none" from "could not read".
QByteArray handleListTemplates(const HttpApiServices &s)
{
    QueryRows templates;
    if (s.templates) {
        auto r = s.templates();
        if (!r)
            throw ApiException(ApiError::internalServerError(QStringLiteral("Failed to list training templates")));
        templates = r.value();
    }
    ValueList list;
    for (const ValueMap &t : templates)
        list.push_back(serialize(Value(t)));
    return toJsonBytes(Value(ValueMap {{QStringLiteral("success"), true},
        {QStringLiteral("templates"), Value(list)}, {QStringLiteral("count"), int64_t(list.size())}}));
}

// Follows the same rule as the template list: no callback means no sessions, a failing one is an
// error.
QByteArray handleListSessions(const HttpApiServices &s)
{
    QueryRows sessions;
    if (s.plannedSessions) {
        auto r = s.plannedSessions();
        if (!r)
            throw ApiException(ApiError::internalServerError(QStringLiteral("Failed to list planned training sessions")));
        sessions = r.value();
    }
    ValueList list;
    for (const ValueMap &t : sessions)
        list.push_back(serialize(Value(t)));
    return toJsonBytes(Value(ValueMap {{QStringLiteral("success"), true},
        {QStringLiteral("sessions"), Value(list)}, {QStringLiteral("count"), int64_t(list.size())}}));
}

// Validates the body completely before building the record, so a refused request saves nothing.
// The answer is a short summary with the new id, not the stored template.
QByteArray handleCreateTemplate(const QByteArray &body, const HttpApiServices &s)
{
    const ValueMap in = bodyObject(body);
    // Trimming first makes a title of blanks count as missing and keeps stray spaces out of the
    // stored text.
    const QString title = in["title"].toString().trimmed();
    if (title.isEmpty())
        bad(QStringLiteral("Field \"title\" is required and cannot be empty"));
    const QString type = in["workoutType"].toString().trimmed();
    if (type.isEmpty())
        bad(QStringLiteral("Field \"workoutType\" is required"));
    static const QStringList types {QStringLiteral("swim"), QStringLiteral("bike"),
        QStringLiteral("run"), QStringLiteral("xTrain"), QStringLiteral("mtb"),
        QStringLiteral("strength"), QStringLiteral("xcSki"), QStringLiteral("rowing"),
        QStringLiteral("walk"), QStringLiteral("other")};
    // Keeps the spelling from the list rather than the client's: "XTRAIN" is stored and returned
    // as "xTrain".
    QString matched;
    for (const QString &t : types)
        if (t.toLower() == type.toLower())
            matched = t;
    if (matched.isEmpty())
        bad(QStringLiteral("Invalid workoutType: ") + in["workoutType"].toString()
            + QStringLiteral(". Valid types: ") + types.join(QStringLiteral(", ")));
    const ValueList structure = in["structure"].toList();
    if (structure.empty())
        bad(QStringLiteral("Field \"structure\" is required and cannot be empty"));
    // Each step only has to be an object; its contents are stored as received.
    for (const Value &step : structure)
        if (!step.isMap())
            bad(QStringLiteral("Invalid structure format: a step must be an object"));
    // Only an absent unit falls back to meter. Unlike the workout type, the unit must match
    // exactly, so "Mile" is refused.
    const QString unit = in.contains(QStringLiteral("structureDisplayUnit"))
        ? in["structureDisplayUnit"].toString() : QStringLiteral("meter");
    static const QStringList units {QStringLiteral("meter"), QStringLiteral("mile"),
        QStringLiteral("kilometer"), QStringLiteral("yard")};
    if (!units.contains(unit))
        bad(QStringLiteral("Invalid structureDisplayUnit: ") + unit + QStringLiteral(". Valid units: ")
            + units.join(QStringLiteral(", ")));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Taken once, so createdDate in the record and createdAt in the answer are the same instant.
    const DateTime now = DateTime::nowLocal();
    ValueMap t {{QStringLiteral("id"), id}, {QStringLiteral("title"), title},
        {QStringLiteral("description"), in.contains(QStringLiteral("description")) ? Value(in["description"].toString().trimmed()) : Value()},
        {QStringLiteral("workoutType"), matched}, {QStringLiteral("structure"), Value(structure)},
        {QStringLiteral("structureDisplayUnit"), unit},
        {QStringLiteral("tagIds"), in.contains(QStringLiteral("tagIds")) ? in["tagIds"] : Value(ValueList {})},
        {QStringLiteral("createdDate"), now}};
    // These planned values are optional. A number is stored as a double, so 300 becomes 300.0;
    // anything else, such as the text "300", is left out without an error.
    for (const char *k : {"totalTimePlanned", "distancePlanned", "tssPlanned", "ifPlanned",
             "caloriesPlanned", "energyPlanned", "elevationGainPlanned"})
        if (const Value &v = in[k]; v.isNumber())
            t.insert(QString::fromLatin1(k), v.toDouble());
    // The empty callback is tested first, because calling an empty std::function would throw
    // std::bad_function_call.
    if (!s.saveTemplate || s.saveTemplate(t).isFailure()) {
        getLogger().error(QStringLiteral("Error creating training template via HTTP API"));
        throw ApiException(ApiError::internalServerError(QStringLiteral("Failed to create training template")));
    }
    getLogger().info(QStringLiteral("Successfully created training template via HTTP API: ") + id);
    return toJsonBytes(Value(ValueMap {{QStringLiteral("success"), true},
        {QStringLiteral("templateId"), id}, {QStringLiteral("title"), title},
        {QStringLiteral("workoutType"), matched},
        {QStringLiteral("structureSteps"), int64_t(structure.size())},
        {QStringLiteral("createdAt"), now.toIso8601String()},
        {QStringLiteral("message"), QStringLiteral("Training template \"%1\" created successfully").arg(title)}}));
}

// Creates one planned session per date, all with the same template, status and notes. Input errors
// end the request before the first save; after that each save stands alone, so part of the dates
// can succeed.
QByteArray handleScheduleSession(const QByteArray &body, const HttpApiServices &s)
{
    const ValueMap in = bodyObject(body);
    const QString templateId = in["templateId"].toString();
    if (templateId.trimmed().isEmpty())
        bad(QStringLiteral("Field \"templateId\" is required and cannot be empty"));
    // An explicit null counts as absent, so a client may send a null scheduledDate together with a
    // filled scheduledDates.
    const bool hasOne = in.contains(QStringLiteral("scheduledDate")) && !in["scheduledDate"].isNull();
    const ValueList many = in["scheduledDates"].toList();
    if (!hasOne && many.empty())
        bad(QStringLiteral("Either \"scheduledDate\" or \"scheduledDates\" must be provided"));
    // From here exactly one of the two sources has dates, so the list built below is not empty.
    if (hasOne && !many.empty())
        bad(QStringLiteral("Provide either \"scheduledDate\" or \"scheduledDates\", not both"));
    std::vector<DateTime> dates;
    if (hasOne) {
        const auto d = parseIsoDate(in["scheduledDate"].toString());
        if (!d)
            bad(QStringLiteral("Invalid scheduledDate format. Use ISO8601 format (e.g., \"2025-01-15T09:00:00Z\")"));
        dates.push_back(*d);
    }
    // Every date is parsed before anything is saved: a wrong third date refuses the request
    // without storing the first two.
    for (const Value &item : many) {
        const auto d = parseIsoDate(item.toDisplayString());
        if (!d)
            bad(QStringLiteral("Invalid date format in scheduledDates: ") + item.toDisplayString()
                + QStringLiteral(". Use ISO8601 format (e.g., \"2025-01-15T09:00:00Z\")"));
        dates.push_back(*d);
    }
    static const QStringList statuses {QStringLiteral("scheduled"), QStringLiteral("completed"),
        QStringLiteral("skipped"), QStringLiteral("rescheduled")};
    const QString statusText = in.contains(QStringLiteral("status")) ? in["status"].toString() : QStringLiteral("scheduled");
    // Case is ignored and the lower-case form is stored, so "Completed" becomes "completed".
    if (!statuses.contains(statusText.toLower()))
        bad(QStringLiteral("Invalid status: ") + statusText + QStringLiteral(". Valid statuses: ")
            + statuses.join(QStringLiteral(", ")));
    const QString status = statusText.toLower();
    const Value notes = in["notes"];
    // The check is on unless the client sends false. If the template list is absent or cannot be
    // read, no template matches and the answer is "not found".
    if (in["validateTemplate"].toBool(true)) {
        QueryRows templates = s.templates ? s.templates().valueOr({}) : QueryRows {};
        QStringList available;
        bool found = false;
        // Runs through the whole list even after a match, because the error message names the
        // available templates as "id (title)".
        for (const ValueMap &t : templates) {
            found = found || t["id"].toString() == templateId;
            available << t["id"].toString() + QStringLiteral(" (") + t["title"].toString() + QLatin1Char(')');
        }
        if (!found)
            throw ApiException(ApiError::notFound(
                QStringLiteral("Template with ID \"%1\" not found").arg(templateId),
                QStringLiteral("Available templates: ") + available.join(QStringLiteral(", "))));
    }
    ValueList saved;
    for (const DateTime &d : dates) {
        // Each date gets its own id, so the sessions can be told apart although they share a
        // template.
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        ValueMap session {{QStringLiteral("id"), id}, {QStringLiteral("templateId"), templateId.trimmed()},
            {QStringLiteral("scheduledDate"), d}, {QStringLiteral("status"), status},
            {QStringLiteral("notes"), notes.isString() ? Value(notes.toString().trimmed()) : Value()},
            {QStringLiteral("createdDate"), DateTime::nowLocal()},
            {QStringLiteral("tagIds"), Value(ValueList {})}};
        // A failed save is logged and skipped while the remaining dates are still tried. With
        // three dates and one failure the answer reports two sessions.
        if (!s.savePlannedSession || s.savePlannedSession(session).isFailure()) {
            getLogger().error(QStringLiteral("Failed to save planned session"));
            continue;
        }
        saved.push_back(Value(ValueMap {{QStringLiteral("sessionId"), id},
            {QStringLiteral("templateId"), templateId},
            {QStringLiteral("scheduledDate"), d.toIso8601String()},
            {QStringLiteral("status"), status}, {QStringLiteral("notes"), notes}}));
    }
    // Nothing saved is a failure, not a 200 "success".
    if (saved.empty())
        throw ApiException(ApiError::internalServerError(QStringLiteral("Failed to schedule training session")));
    // Testing both sizes keeps the flat answer for requests with a single date, in either field.
    // If two dates were asked for and one was saved, the client still gets the list form.
    if (saved.size() == 1 && dates.size() == 1) {
        ValueMap one {{QStringLiteral("success"), true}};
        for (const auto &[k, v] : saved[0].toMap())
            one.insert(k, v);
        // The message shows the date in local time, whatever offset the client sent.
        one.insert(QStringLiteral("message"), QStringLiteral("Training session scheduled successfully for ")
            + dates[0].toLocal().date().toString(Qt::ISODate) + QLatin1Char(' ')
            + dates[0].toLocal().time().toString(QStringLiteral("HH:mm:ss")));
        return toJsonBytes(Value(one));
    }
    // Counts the saved sessions, not the requested ones, so a client detects a partial failure by
    // comparing sessionsCreated with the number of dates it sent.
    return toJsonBytes(Value(ValueMap {{QStringLiteral("success"), true},
        {QStringLiteral("sessionsCreated"), int64_t(saved.size())}, {QStringLiteral("sessions"), Value(saved)},
        {QStringLiteral("templateId"), templateId},
        {QStringLiteral("message"), QStringLiteral("Successfully scheduled %1 training sessions").arg(saved.size())}}));
}

} // namespace velmora
