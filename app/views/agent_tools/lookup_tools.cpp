/*
 * Answers tool calls that look up training, sleep, readiness and activity data, or that open the
 * matching detail view. A call's arguments are read as text and checked, the database or a service
 * reached through the registry is queried, and the outcome becomes a reply map with a success
 * flag; readiness alone answers with plain text on success. The opening tools settle what to show
 * first, then hand a closure to postToInterfaceThread and reply without using any result of it.
 * Exceptions thrown during the work are logged and turned into failure replies. No state is kept
 * here between calls, but the posted closures hold the registry by reference, so it must outlive
 * them.
 */
#include "views/agent_tools/lookup_tools.h"

#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/daily/wellness/readiness/readiness_service.h"
#include "features/sleep/data/queries/sleep_lookups.h"
#include "features/training_queries/queries/training_session_queries.h"
#include "kit/shell_kit/window/velmora_navigator.h"
#include "stores/database/velmora_database.h"
#include "stores/training/data/training_script_processor.h"
#include "views/activity/activity/activity_details_with_query.h"
#include "views/agent_tools/tool_support.h"
#include "views/session_details/open/open_training_session_details.h"
#include "views/sleep/screens/details/open_sleep_details.h"

#include <QDate>
#include <QLocale>

namespace velmora {
namespace {

// Applied on both sides of the requested start time, in microseconds: 60,000,000 is 60 s, so the
// whole window spans two minutes.
constexpr int64_t kMatchWindowUs = 60'000'000LL;

ValueMap failureReply(const QString &error, const QString &message)
{
    return ValueMap {{QStringLiteral("success"), false}, {QStringLiteral("error"), error},
        {QStringLiteral("message"), message}};
}

ValueMap successReply(const QString &message)
{
    return ValueMap {{QStringLiteral("success"), true}, {QStringLiteral("message"), message}};
}

// An absent argument becomes an empty string, so callers cover both missing and blank input with
// one isEmpty() test after trimming.
QString textArgument(const ValueMap &arguments, const QString &key)
{
    return optionalText(arguments, key).value_or(QString());
}

// Accepts only a real calendar day in the fixed pattern: "2024-03-05" parses, while "2024-02-30",
// "05.03.2024" and empty text all give nullopt.
std::optional<QDate> calendarDayOf(const QString &text)
{
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// The locale is fixed to English so that titles match the English words around them whatever the
// system language is; 2024-03-05 becomes "Mar 05, 2024".
QString dayTitle(const QDate &date)
{
    return QLocale(QLocale::English).toString(date, QStringLiteral("MMM dd, yyyy"));
}

// The internal-error reply of a lookup tool.
template<typename Work> Value guarded(const char *logText, const char *message, Work work)
{
    // The work runs inside this try, so its early returns pass straight through as the reply, and
    // only a throw reaches the handler below.
    try {
        return work();
    } catch (...) {
        // std::current_exception() refers to the exception being handled, so it has to be read
        // inside the catch block. The text goes both to the log and into the reply's error field,
        // while the message stays the fixed sentence given by the caller.
        const QString text = toolFailureText(std::current_exception());
        toolLog().error(QString::fromLatin1(logText), text);
        return failureReply(text, QString::fromLatin1(message));
    }
}

QString levelName(ReadinessLevel level)
{
    switch (level) {
    case ReadinessLevel::optimal:
        return QStringLiteral("Optimal");
    case ReadinessLevel::good:
        return QStringLiteral("Good");
    case ReadinessLevel::reduced:
        return QStringLiteral("Reduced");
    case ReadinessLevel::poor:
        return QStringLiteral("Poor");
    }
    // Reached only by a value outside the four cases; the readiness line would then end in empty
    // brackets.
    return QString();
}

// Keeps a factor that has no value apart from a real score of zero, which prints as "0".
QString factorText(const std::optional<int> &factor)
{
    return factor ? QString::number(*factor) : QStringLiteral("unavailable");
}

} // namespace

// Works by recursion and rewrites the value in place; anything that is neither a map nor a list is
// left as it is. For example {"hr_samples": [1, 2], "laps": [{"n": 1, "hr_samples": [3]}]} becomes
// {"laps": [{"n": 1}]}. The match is case-sensitive and needs the underscore, so a key named just
// "samples" stays.
void removeSamplePayloadFields(Value &value)
{
    if (value.isMap()) {
        ValueMap map = value.toMap();
        // Survivors are collected in a new map, so nothing is erased from the map while the loop
        // walks over it.
        ValueMap kept;
        for (auto &[key, entry] : map) {
            if (key.endsWith(u"_samples"))
                continue;
            Value inner = entry;
            removeSamplePayloadFields(inner);
            kept.insert(key, std::move(inner));
        }
        value = Value(std::move(kept));
    } else if (value.isList()) {
        // List elements are cleaned but not dropped, so length and order hold; a map that had only
        // sample fields stays as an empty map.
        ValueList list = value.toList();
        for (Value &element : list)
            removeSamplePayloadFields(element);
        value = Value(std::move(list));
    }
}

Value getTrainingSessionByIdTool(ServiceRegistry &registry, const ValueMap &arguments)
{
    return guarded("Error in get training session by ID tool",
        "Failed to retrieve training session due to an internal error", [&]() -> Value {
            const QString id = textArgument(arguments, QStringLiteral("sessionId")).trimmed();
            if (id.isEmpty())
                return failureReply(QStringLiteral("Missing or empty sessionId parameter"),
                    QStringLiteral("Session ID is required to fetch training session data"));
            // A processor registered by the application is preferred; without one, a fresh
            // instance serves this call only and is not added to the registry.
            auto scripts = registry.tryFind<TrainingScriptProcessor>();
            if (!scripts)
                scripts = std::make_shared<TrainingScriptProcessor>();
            const std::optional<ValueMap> payload = valueOrThrow(
                getTrainingSessionByIdAsMap(*databaseOf(registry), scripts, registry)(id));
            // An empty payload means the query worked but found no such session. That is an
            // ordinary answer, logged as info, unlike a thrown failure, which guarded logs as an
            // error.
            if (!payload) {
                toolLog().info(QStringLiteral("Training session not found"));
                return failureReply(QStringLiteral("Training session not found"),
                    QStringLiteral("No training session found with the specified ID"));
            }
            Value data(*payload);
            // Must run before the reply is built, since the reply takes data as it is at that
            // point and its message promises summary data only.
            removeSamplePayloadFields(data);
            return ValueMap {{QStringLiteral("success"), true}, {QStringLiteral("data"), data},
                {QStringLiteral("message"),
                    QStringLiteral("Training session retrieved successfully (summary data only, "
                                   "no time-series samples)")}};
        });
}

// Has its own try block instead of using guarded because its failure message includes the error
// text. Callers can tell the outcomes apart by type: text on success, a map on failure.
Value getReadinessTool(ServiceRegistry &registry, const ValueMap &)
{
    try {
        const ReadinessScore score = valueOrThrow(
            ReadinessService::fromRegistry(registry).calculateReadiness(DateTime::nowLocal()));
        QStringList lines;
        // A score of 82 at the optimal level gives "Readiness: 82/100 (Optimal)".
        lines << QStringLiteral("Readiness: %1/100 (%2)")
                     .arg(score.score)
                     .arg(levelName(score.level));
        if (!score.recommendation.isEmpty())
            lines << QStringLiteral("Recommendation: ") + score.recommendation;
        // The empty string yields a blank line between sections once the lines are joined.
        lines << QString() << QStringLiteral("Factors:");
        lines << QStringLiteral("  Sleep: ") + factorText(score.factors.sleep);
        lines << QStringLiteral("  HRV: ") + factorText(score.factors.hrv);
        lines << QStringLiteral("  RHR: ") + factorText(score.factors.rhr);
        lines << QStringLiteral("  TSB: ") + factorText(score.factors.tsb);
        if (!score.insights.isEmpty()) {
            lines << QString() << QStringLiteral("Insights:");
            for (const QString &insight : score.insights)
                lines << QStringLiteral("  - ") + insight;
        }
        QString text = lines.join(u'\n');
        // Trims the end only, for instance when the last insight ends in a line break; the leading
        // indentation of the factor lines is untouched.
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        return text;
    } catch (...) {
        const QString text = toolFailureText(std::current_exception());
        toolLog().error(QStringLiteral("Error in getReadinessTool"), text);
        // A failure is the assistant's to hear as one, not as a readiness text.
        return failureReply(text, QStringLiteral("Error retrieving readiness score: ") + text);
    }
}

Value openTrainingSessionTool(ServiceRegistry &registry, const ValueMap &arguments)
{
    return guarded("Error in open training session tool",
        "Failed to open training session due to an internal error", [&]() -> Value {
            const QString given = textArgument(arguments, QStringLiteral("sessionId")).trimmed();
            if (given.isEmpty())
                return failureReply(QStringLiteral("Missing sessionId parameter"),
                    QStringLiteral("sessionId parameter is required"));
            auto database = databaseOf(registry);
            QStringList ids;
            // The argument may be a start time or an id. Text that parses as a date-time is
            // matched by start time alone; the id query serves everything else.
            if (const std::optional<DateTime> at = DateTime::tryParse(given)) {
                const auto from = DateTime::fromMicrosecondsSinceEpoch(
                    at->microsecondsSinceEpoch() - kMatchWindowUs);
                const auto to = DateTime::fromMicrosecondsSinceEpoch(
                    at->microsecondsSinceEpoch() + kMatchWindowUs);
                // BETWEEN includes both ends, and the bounds are bound as epoch seconds. For
                // 10:00:00 the range is 09:59:00 to 10:01:00. Several sessions may fall inside it;
                // all of them are collected, earliest first.
                for (const ValueMap &row : valueOrThrow(database->select(
                         QStringLiteral("SELECT id FROM training_sessions WHERE start_time "
                                        "BETWEEN ? AND ? ORDER BY start_time"),
                         {from.secondsSinceEpoch(), to.secondsSinceEpoch()})))
                    ids << textForm(row.value(u"id"));
            } else if (valueOrThrow(
                           database->select(
                               QStringLiteral("SELECT id FROM training_sessions WHERE id = ?"),
                               {given}))
                           .size()
                > 0) {
                // The row's existence was the only question, so the given text itself serves as
                // the id.
                ids << given;
            }
            // Checked before posting, because the reply cannot report anything the closure finds
            // out later.
            if (ids.isEmpty())
                return failureReply(QStringLiteral("Training session not found"),
                    QStringLiteral("No training session found for the given id or start time"));
            toolLog().info(QStringLiteral("Opening %1 training session views").arg(ids.size()));
            // The id list is captured by copy because the local one ends with this call, whereas
            // the registry is captured by reference.
            postToInterfaceThread([&registry, ids] {
                for (const QString &id : ids)
                    openTrainingSessionDetailsById(registry, id);
            });
            return successReply(QStringLiteral("Training session opened successfully"));
        });
}

Value openSleepSessionTool(ServiceRegistry &registry, const ValueMap &arguments)
{
    return guarded("Error in open sleep session tool",
        "Failed to open sleep session due to an internal error", [&]() -> Value {
            QString id = textArgument(arguments, QStringLiteral("sessionId")).trimmed();
            const QString date = textArgument(arguments, QStringLiteral("date")).trimmed();
            const std::optional<QString> integration
                = optionalText(arguments, QStringLiteral("integration"));
            if (id.isEmpty() && date.isEmpty())
                return failureReply(QStringLiteral("Missing both sessionId and date parameters"),
                    QStringLiteral("Either sessionId or date must be provided"));
            // A given id wins over the date, which is then used only for the title.
            if (id.isEmpty()) {
                const std::optional<QDate> day = calendarDayOf(date);
                // An unreadable date is wrapped as a Failure so that it shares one error branch
                // with a failed fetch. An empty integration is passed as nullopt, the same as an
                // absent one.
                Result<std::vector<Sleep>> nights = day
                    ? getSleepForDate(*databaseOf(registry), DateTime::fromLocalDate(*day),
                        integration && !integration->isEmpty() ? integration : std::nullopt)
                    : Result<std::vector<Sleep>>(Failure(QStringLiteral("no date")));
                if (nights.isFailure()) {
                    toolLog().error(QStringLiteral("Error parsing date or fetching sleep data"),
                        nights.error().message);
                    return failureReply(QStringLiteral("Invalid date format or fetch error"),
                        QStringLiteral("Could not parse date \"%1\" or fetch sleep data. Use "
                                       "YYYY-MM-DD format.")
                            .arg(date));
                }
                if (nights.value().empty())
                    return failureReply(QStringLiteral("No sleep session found"),
                        QStringLiteral("No sleep data available for the date: ") + date);
                // When the date has several sleep records, the first in the order returned by
                // getSleepForDate is opened.
                id = nights.value().front().id;
            }
            // After the date branch this can still trigger if the record found carries an empty
            // id.
            if (id.isEmpty())
                return failureReply(QStringLiteral("Invalid parameters"),
                    QStringLiteral("Could not determine session ID from parameters"));
            // Parsed again here because a date may accompany an id. In that case an unreadable
            // date is no error; the title just falls back to "Sleep Session".
            const std::optional<QDate> titled = calendarDayOf(date);
            const QString title = titled ? QStringLiteral("Sleep ") + dayTitle(*titled)
                                         : QStringLiteral("Sleep Session");
            postToInterfaceThread([&registry, id, integration, title] {
                openSleepDetailsById(registry, id, integration, title);
            });
            return successReply(QStringLiteral("Sleep session opened successfully"));
        });
}

Value openDailyActivityTool(ServiceRegistry &registry, const ValueMap &arguments)
{
    return guarded("Error in open daily activity tool",
        "Failed to open activity details due to an internal error", [&]() -> Value {
            const QString date = textArgument(arguments, QStringLiteral("date")).trimmed();
            const std::optional<QString> integration
                = optionalText(arguments, QStringLiteral("integration"));
            if (date.isEmpty())
                return failureReply(QStringLiteral("Missing date parameter"),
                    QStringLiteral("Date parameter is required"));
            const std::optional<QDate> day = calendarDayOf(date);
            // Unlike the sleep tool, this one queries nothing before posting, so a valid date is
            // enough to open the view, whether or not the day has data.
            if (!day) {
                toolLog().error(QStringLiteral("Error parsing date"));
                return failureReply(QStringLiteral("Invalid date format"),
                    QStringLiteral("Could not parse date \"%1\". Use YYYY-MM-DD format.")
                        .arg(date));
            }
            const QString title = QStringLiteral("Activity ") + dayTitle(*day);
            // The view is constructed inside the closure, so moving the new expression out would
            // build it on the calling thread. The init-capture copies the plain date out of the
            // optional, which has been checked above.
            postToInterfaceThread([&registry, day = *day, integration, title] {
                VelmoraNavigator::to(registry,
                    new ActivityDetailsWithQuery(registry, DateTime::fromLocalDate(day),
                        integration && !integration->isEmpty() ? integration : std::nullopt),
                    title);
            });
            return successReply(QStringLiteral("Activity details opened successfully"));
        });
}

} // namespace velmora
