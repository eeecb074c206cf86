/*
 * Fetches nights from Oura, Polar and Garmin through backend paths and shapes them into JSON maps.
 * The Oura and Polar fetchers each gather two lists and join them by day, the first match winning;
 * the Polar sync passes the resulting maps to a caller-supplied save function. The Garmin sync
 * works file by file instead: it downloads a night, folds in the HRV file of the same date and
 * stores it at once. An Oura error or a refused Polar listing ends the fetch with a text for the
 * user, while a bad Polar day, a failed save or a bad Garmin file is logged and passed over.
 */
#include "features/sleep/integrations/sleep_downloads.h"

#include "core/foundation/http/api_error.h"
#include "core/foundation/http/http_client.h"
#include "core/foundation/l10n/texts/toast_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/types/json.h"
#include "features/sleep/integrations/garmin/garmin_sleep_save.h"

#include <QRegularExpression>
#include <QUrl>

#include <cmath>
#include <thread>

namespace velmora {
namespace {

QString dayText(QDate d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Blocks the calling thread unless a wait function is set. The day-by-day Polar fetch pauses twice
// for a day whose requests both go through, so with the default 200 ms a ten-day range spends 4
// seconds here alone.
void pause(const SleepDownloadOptions &options)
{
    if (options.wait)
        options.wait(options.pacing);
    else
        std::this_thread::sleep_for(options.pacing);
}

QString errorText(const ApiError &e)
{
    return Value(e.toJson()).toDisplayString();
}

// A joined copy: the first object's entries, then the second's (which win).
ValueMap joined(const ValueMap &a, const ValueMap &b, const QSet<QString> &skip = {})
{
    ValueMap out = a;
    // The skip set is tested against the second object's keys only, so the first object's value
    // survives: {id: 1} joined with {id: 2, day: 5} while skipping id gives {id: 1, day: 5}.
    for (const auto &[k, v] : b)
        if (!skip.contains(k))
            out.insert(k, v);
    return out;
}

// Outside file names become one percent-encoded URL segment, or are refused.
std::optional<QString> garminFilePath(const QString &name)
{
    // Percent-encoding leaves dots as they are, so dot segments need a test of their own. Two dots
    // are refused anywhere in the name, which also turns away a name like night..1.json.
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return std::nullopt;
    // Other_Format covers characters that don't show, such as zero-width joiners and direction
    // marks.
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control
            || c.category() == QChar::Other_Format)
            return std::nullopt;
    // "night 1.json" ends up as night%201.json. The encoded bytes are plain ASCII, so fromLatin1
    // loses nothing.
    return QStringLiteral("/api/garmin/data/") + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

// The failure kind tells how far the download got: validation means no request was sent, http that
// the request failed or the status was not 200, and parse that the body was not a JSON object. A
// top-level array is a parse failure too, so callers can look up keys in the result directly.
Result<ValueMap> downloadJsonObject(HttpClient &client, const QString &fileName)
{
    const auto path = garminFilePath(fileName);
    if (!path)
        return Failure(QStringLiteral("Refusing an unsafe file name"), FailureKind::validation);
    auto r = client.get(*path);
    if (r.isFailure())
        return Failure(errorText(parseApiError(r.error().response)), FailureKind::http);
    if (r.response().statusCode != 200)
        return Failure(errorText(parseApiError(r.response())), FailureKind::http);
    auto body = r.response().json();
    if (body.isFailure() || !body.value().isMap())
        return Failure(QStringLiteral("The Garmin file is not a JSON object"), FailureKind::parse);
    return body.value().toMap();
}

} // namespace

// Both requests must answer 200 with valid JSON before any joining starts. The periods lead the
// result: a daily entry whose day has no period is not returned.
Result<ValueList> fetchOuraSleepForRange(HttpClient &client, QDate start, QDate end)
{
    const QString range
        = QStringLiteral("?start_date=%1&end_date=%2").arg(dayText(start), dayText(end));
    // The log gets the full error, while the caller gets a readable text plus the error code.
    auto failure = [](const ApiError &e) {
        getLogger("sleep").warning(QStringLiteral("Oura sleep sync error"), errorText(e));
        return Result<ValueList>(
            Failure(getUserFriendlyMessage(e.errorCode, QStringLiteral("Oura")),
                FailureKind::remote, e.errorCode));
    };
    auto periods = client.get(QStringLiteral("/api/oura/proxy/v2/usercollection/sleep") + range);
    if (periods.isFailure())
        return failure(parseApiError(periods.error().response));
    auto daily
        = client.get(QStringLiteral("/api/oura/proxy/v2/usercollection/daily_sleep") + range);
    if (daily.isFailure())
        return failure(parseApiError(daily.error().response));
    if (periods.response().statusCode != 200 || daily.response().statusCode != 200) {
        // The code follows the periods' answer, as the caller's messages expect.
        const int status = periods.response().statusCode;
        // A 409 is set apart from the usual mapping of status to code and reported as proxyError.
        const QString code
            = status == 409 ? QStringLiteral("proxyError") : apiErrorCodeForStatus(status);
        return failure(ApiError {code, QStringLiteral("Oura sleep sync failed"), {}, status});
    }
    auto periodBody = periods.response().json();
    auto dailyBody = daily.response().json();
    if (periodBody.isFailure() || dailyBody.isFailure()) {
        getLogger("sleep").error(QStringLiteral("Unexpected error during Oura sleep sync"),
            QStringLiteral("a reply that is not JSON"));
        return Failure(tx(l10n::sleepFetchOuraFailed), FailureKind::parse);
    }
    const Value &data = periodBody.value()["data"];
    // A null list is a successful empty result, not a failure; only the log tells it from a range
    // without sleep.
    if (data.isNull()) {
        getLogger("sleep").warning(QStringLiteral("Oura sleep sync received null data field"));
        return ValueList {};
    }
    const Value &dailyData = dailyBody.value()["data"];
    if (dailyData.isNull()) {
        getLogger("sleep").warning(
            QStringLiteral("Oura daily sleep sync received null data field"));
        return ValueList {};
    }
    ValueList out;
    for (const Value &period : data.toList()) {
        // Several periods can share one day, for instance a nap and a night, and each of them is
        // joined with the same daily entry.
        const Value *match = nullptr;
        for (const Value &d : dailyData.toList())
            if (d["day"] == period["day"]) {
                match = &d;
                break;
            }
        // A period without a daily entry is passed on unchanged, so readers of the result can't
        // count on sleep_score being present.
        if (!match || !period.isMap()) {
            out.push_back(period);
            continue;
        }
        // The daily entry's id would overwrite the period's own, so it is held back. Its score and
        // contributors are held back as well and added below under names that say which score they
        // are.
        ValueMap night = joined(period.toMap(), match->toMap(),
            {QStringLiteral("id"), QStringLiteral("score"), QStringLiteral("contributors")});
        night.insert(QStringLiteral("sleep_score"), (*match)["score"]);
        night.insert(QStringLiteral("sleep_score_contributors"), (*match)["contributors"]);
        out.push_back(std::move(night));
    }
    return out;
}

Result<ValueList> fetchPolarSleepForRange(
    HttpClient &client, QDate start, QDate end, const SleepDownloadOptions &options)
{
    const QDate today = options.today ? options.today() : QDate::currentDate();
    // With today at 30 March the window starts on 2 March. A range from 2 to 30 March uses the
    // listing; one from 1 March, or one that ends on 29 March, goes day by day.
    const QDate windowStart = today.addDays(-28);
    ValueList nights;
    ValueList recharges;
    auto requestFailure = [](const HttpError &e) {
        const ApiError api = parseApiError(e.response);
        getLogger("sleep").error(
            QStringLiteral("Failed to fetch polar sleep data"), errorText(api));
        return Result<ValueList>(
            Failure(getUserFriendlyMessage(api.errorCode, QStringLiteral("Polar")),
                FailureKind::remote, api.errorCode));
    };
    if (end == today && start >= windowStart) {
        // A refused listing is the user's failure, not an empty window.
        for (auto [path, key, target] :
            {std::tuple {"/api/polar/proxy/v3/users/sleep", "nights", &nights},
                std::tuple {
                    "/api/polar/proxy/v3/users/nightly-recharge", "recharges", &recharges}}) {
            auto r = client.get(QString::fromLatin1(path));
            if (r.isFailure())
                return requestFailure(r.error());
            if (r.response().statusCode != 200) {
                const ApiError api = parseApiError(r.response());
                getLogger("sleep").error(
                    QStringLiteral("Failed to fetch polar sleep data"), errorText(api));
                return Failure(getUserFriendlyMessage(api.errorCode, QStringLiteral("Polar")),
                    FailureKind::remote, api.errorCode);
            }
            auto body = r.response().json();
            if (body.isFailure()) {
                getLogger("sleep").error(QStringLiteral("Unexpected error during Polar sleep sync"),
                    body.error().message);
                return Failure(
                    tx(l10n::sleepFetchFailed).arg(body.error().message), FailureKind::parse);
            }
            // A null list leaves its target empty without failing. Without recharges the nights
            // are still returned, just not joined.
            if (!body.value()[key].isNull())
                *target = body.value()[key].toList();
        }
    } else {
        // A day that fails is logged and left out, so this branch succeeds even if it collected
        // nothing. An end before start runs no pass and gives an empty list.
        for (QDate day = start; day <= end; day = day.addDays(1)) {
            const QString date = dayText(day);
            pause(options);
            // False means the request itself failed. Another status than 200 or an unreadable body
            // adds nothing but still returns true, so a day without a night does not stop its
            // recharge from being requested.
            auto fetch = [&](const char *path, ValueList &target) -> bool {
                auto r = client.get(
                    QStringLiteral("/api/polar/proxy") + QString::fromLatin1(path) + date);
                if (r.isFailure()) {
                    getLogger("sleep").warning(
                        QStringLiteral("Failed to fetch data for date ") + date,
                        errorText(parseApiError(r.error().response)));
                    return false;
                }
                if (r.response().statusCode == 200)
                    if (auto body = r.response().json(); body.isSuccess())
                        target.push_back(body.value());
                return true;
            };
            // A failed night request skips the recharge request and the second pause. If only the
            // recharge fails, the night is already in the list and is returned without one.
            if (!fetch("/v3/users/sleep/", nights)
                || !fetch("/v3/users/nightly-recharge/", recharges))
                continue;
            pause(options);
        }
    }
    ValueList out;
    out.reserve(nights.size());
    for (const Value &night : nights) {
        const Value *match = nullptr;
        // Nothing is skipped in this join, so where both objects have a key the recharge's value
        // replaces the night's.
        for (const Value &r : recharges)
            if (r["date"] == night["date"]) {
                match = &r;
                break;
            }
        out.push_back(
            match && night.isMap() ? Value(joined(night.toMap(), match->toMap())) : night);
    }
    return out;
}

// The count covers nights that save refused and entries that are not JSON objects: five entries
// with one plain string and one failed save give 2. Zero says that the fetched nights were saved,
// not that every day of the range was fetched.
Result<int> syncPolarSleepForRange(HttpClient &client, QDate start, QDate end,
    const std::function<VoidResult(const Value &)> &save, const SleepDownloadOptions &options)
{
    auto nights = fetchPolarSleepForRange(client, start, end, options);
    if (nights.isFailure())
        return nights.error();
    int failed = 0;
    for (const Value &night : nights.value()) {
        const VoidResult r = night.isMap()
            ? save(night)
            : VoidResult(Failure(QStringLiteral("not a JSON object")));
        if (r.isFailure()) {
            ++failed;
            getLogger("sleep").error(QStringLiteral("Failed to save polar sleep (date=%1)")
                                         .arg(night["date"].toString()),
                r.error().message);
        }
    }
    return failed;
}

GarminSleepSyncOutcome syncGarminSleepData(HttpClient &client, SleepStores stores,
    const QStringList &sleepFiles, const QStringList &hrvFiles)
{
    // The first date in the name counts, so hrv_2024-03-05_2024-03-06.json is filed under
    // 2024-03-05. When two files carry the same date, the later one in the list replaces the
    // earlier; files without a date are ignored.
    static const QRegularExpression datePattern(QStringLiteral("(\\d{4}-\\d{2}-\\d{2})"));
    QHash<QString, QString> hrvByDate;
    for (const QString &file : hrvFiles) {
        const auto m = datePattern.match(file);
        if (m.hasMatch())
            hrvByDate.insert(m.captured(1), file);
    }
    GarminSleepSyncOutcome outcome;
    for (const QString &file : sleepFiles) {
        auto night = downloadJsonObject(client, file);
        if (night.isFailure()) {
            getLogger("sleep").error(
                QStringLiteral("Failed to sync Garmin sleep file %1").arg(file),
                night.error().message);
            outcome.failedFiles << file;
            continue;
        }
        ValueMap object = night.value();
        // The HRV file is found by the date inside the sleep file, not by the sleep file's name. A
        // night without calendarDate is stored without HRV data.
        const QString calendarDate = object.value(u"calendarDate").toString();
        if (!calendarDate.isEmpty() && hrvByDate.contains(calendarDate)) {
            const QString hrvFile = hrvByDate.value(calendarDate);
            auto hrv = downloadJsonObject(client, hrvFile);
            if (hrv.isFailure()) {
                getLogger("sleep").warning(
                    QStringLiteral(
                        "Failed to fetch/merge HRV data for %1, continuing with sleep data only")
                        .arg(calendarDate),
                    hrv.error().message);
            } else {
                const Value &values = hrv.value().value(u"hrvValues");
                if (!values.isNull()) {
                    // The samples are kept whole, while entries that are not numbers are left out
                    // of the average, minimum and maximum below.
                    object.insert(QStringLiteral("hrvSamples"), values);
                    std::vector<int64_t> numbers;
                    for (const auto &[k, v] : values.toMap())
                        if (v.isNumber())
                            numbers.push_back(v.toInt());
                    // Without this test an empty list would divide by zero and dereference the end
                    // iterator of min_element and max_element.
                    if (!numbers.empty()) {
                        int64_t sum = 0;
                        for (int64_t n : numbers)
                            sum += n;
                        // Dividing as double keeps the fraction for rounding: 40 and 45 sum to 85,
                        // 42.5 rounds to 43, where integer division would give 42.
                        object.insert(QStringLiteral("hrvAverage"),
                            int64_t(std::round(double(sum) / double(numbers.size()))));
                        object.insert(QStringLiteral("hrvMin"),
                            *std::min_element(numbers.begin(), numbers.end()));
                        object.insert(QStringLiteral("hrvMax"),
                            *std::max_element(numbers.begin(), numbers.end()));
                    }
                }
                getLogger("sleep").debug(QStringLiteral("Merged HRV data from %1 into sleep for %2")
                                             .arg(hrvFile, calendarDate));
            }
        }
        auto saved = saveGarminSleepEntityFromJson(stores, Value(object));
        if (saved.isFailure()) {
            // One bad night does not cost the others; the run reports it.
            getLogger("sleep").error(
                QStringLiteral("Failed to sync Garmin sleep file %1 (summaryId=%2)")
                    .arg(file, object.value(u"summaryId").toDisplayString()),
                saved.error().message);
            outcome.failedFiles << file;
            continue;
        }
        outcome.saved.push_back(std::move(saved).value());
        getLogger("sleep").debug(QStringLiteral("Saved garmin sleep file: ") + file);
    }
    return outcome;
}

} // namespace velmora
