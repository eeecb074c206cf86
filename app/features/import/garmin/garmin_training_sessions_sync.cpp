/*
 * Carries Garmin activity FIT files one after another through name check, pause, download, parse,
 * save and raw copy. A file that drops out at one step skips the steps after it, and the loop goes
 * on with the next file. Nothing is rolled back: when the raw copy fails, the save callback has
 * already taken the session, yet the file is missing from the returned list. The free function at
 * the end takes client and data directory from the registry and runs the same loop with the
 * default spacing.
 */
#include "features/import/garmin/garmin_training_sessions_sync.h"

#include "core/foundation/http/http_client.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/import/fit/fit_parser.h"
#include "stores/samples/save_velmora_file.h"
#include "stores/settings/velmora_directories.h"

#include <QUrl>

#include <thread>

namespace velmora {
namespace {

const QString kDataPath = QStringLiteral("/api/garmin/data/");

// The backend's error record of a failed exchange, as its map text: {errorCode: ..., message:
// ..., details: ..., httpStatus: ...}.
QString backendErrorText(const HttpError &error)
{
    // These two texts hold only when no response came; with a response, each branch below sets
    // both again. Details and status then stay empty values.
    QString code = QStringLiteral("proxyError");
    QString message = QStringLiteral("No response from server");
    Value details;
    Value status;
    if (error.response) {
        const int httpStatus = error.response->statusCode;
        status = httpStatus;
        auto body = error.response->json();
        // A map body wins over the status: a 503 whose map has no errorCode is logged as
        // proxyError, while a 503 with an HTML page reaches the switch and becomes
        // providerApiError.
        if (body.isSuccess() && body.value().isMap()) {
            const ValueMap &map = body.value().toMap();
            code = map.value(u"errorCode").toString(QStringLiteral("proxyError"));
            message = map.value(u"message").toString(QStringLiteral("An unknown error occurred"));
            details = map.value(u"details");
        } else {
            switch (httpStatus) {
            case 500:
                code = QStringLiteral("providerApiError");
                message = QStringLiteral("Server error - please try again later");
                break;
            case 502:
            case 503:
            case 504:
                code = QStringLiteral("providerApiError");
                message = QStringLiteral("Service temporarily unavailable");
                break;
            default:
                code = QStringLiteral("proxyError");
                message = QStringLiteral("An error occurred");
            }
        }
    }
    return Value(
        ValueMap {{QStringLiteral("errorCode"), code}, {QStringLiteral("message"), message},
            {QStringLiteral("details"), details}, {QStringLiteral("httpStatus"), status}})
        .toDisplayString();
}

// Outside text on one log line: control characters (line breaks) become "?".
QString printable(const QString &text)
{
    // Cutting first bounds the text; each replacement is one for one, so the length stays. A name
    // of "a", a line break and "b" is logged as "a?b".
    QString out = text.left(200);
    for (QChar &c : out)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char('?');
    return out;
}

} // namespace

GarminTrainingSessionsSync::GarminTrainingSessionsSync(
    std::shared_ptr<HttpClient> client, QString dataDirectory, Options options, Logger *logger)
    : m_client(std::move(client)), m_dataDirectory(std::move(dataDirectory)), m_options(options),
      m_logger(logger)
{
}

GarminTrainingSessionsSync::GarminTrainingSessionsSync(
    std::shared_ptr<HttpClient> client, QString dataDirectory, Logger *logger)
    : GarminTrainingSessionsSync(std::move(client), std::move(dataDirectory), Options(), logger)
{
}

Logger &GarminTrainingSessionsSync::logger() const
{
    return m_logger ? *m_logger : getLogger("import");
}

bool GarminTrainingSessionsSync::isSafeFileName(const QString &filename)
{
    // A lone "." has to be refused here, since the last test below finds only two dots in a row.
    if (filename.isEmpty() || filename == QLatin1String(".") || filename == QLatin1String(".."))
        return false;
    for (const QChar c : filename) {
        // Separators of every platform and anything invisible.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.isNull()
            || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    }
    // Two dots in a row are refused anywhere in the name: "run..fit" fails, "run.v2.fit" passes.
    return !filename.contains(QLatin1String(".."));
}

Result<QString> GarminTrainingSessionsSync::downloadPath(const QString &filename)
{
    if (!isSafeFileName(filename))
        return Failure(QStringLiteral("Refusing an unsafe file name"), FailureKind::validation);
    // Encoding leaves plain ASCII, so the Latin-1 step loses nothing, and it keeps "?" or "#" from
    // ending the path: "a #1.fit" becomes "/api/garmin/data/a%20%231.fit".
    return kDataPath + QString::fromLatin1(QUrl::toPercentEncoding(filename));
}

void GarminTrainingSessionsSync::waitForNextDownload()
{
    // Blocks the calling thread for the full spacing, whatever time the last file took: with 100
    // ms and 400 ms of work, downloads start about 500 ms apart.
    std::this_thread::sleep_for(m_options.downloadSpacing);
}

std::vector<GarminVelmoraFileInfo> GarminTrainingSessionsSync::syncGarminFitFiles(
    const std::vector<GarminVelmoraFileInfo> &files, const SaveTrainingSession &save)
{
    std::vector<GarminVelmoraFileInfo> processed;
    for (const auto &file : files) {
        if (file.fileType != GarminFileType::activityFit)
            continue;
        if (processFile(file, save) == Outcome::processed)
            processed.push_back(file);
    }
    return processed;
}

GarminTrainingSessionsSync::Outcome GarminTrainingSessionsSync::processFile(
    const GarminVelmoraFileInfo &file, const SaveTrainingSession &save)
{
    const QString failedText
        = QStringLiteral("Failed to process Garmin FIT file: ") + printable(file.filename);
    auto path = downloadPath(file.filename);
    if (path.isFailure()) {
        // Never requested: a name with separators or ".." could reach another backend resource
        // or, as the raw copy, a file outside the data folder.
        logger().error(failedText, path.error().message);
        return Outcome::skipped;
    }

    // Waits only after the name check, so a refused name costs no time.
    waitForNextDownload();
    HttpRequest request;
    request.url = path.value();
    auto reply = m_client->send(std::move(request));
    if (reply.isFailure()) {
        logger().error(QStringLiteral("Failed to process Garmin FIT file ")
                + printable(file.filename) + QStringLiteral(": ") + backendErrorText(reply.error()),
            reply.error().toString());
        return Outcome::skipped;
    }
    const HttpResponse &response = reply.response();
    if (response.statusCode != 200)
        return Outcome::skipped; // not there (any more): the next sync asks again

    auto parsed = parseFit(response.body);
    if (parsed.isFailure()) {
        logger().error(failedText, parsed.error().message);
        return Outcome::skipped;
    }
    // The bytes were read without error but gave no session to import; the file is passed over
    // without a log line.
    if (!parsed.value())
        return Outcome::skipped;
    const TrainingSession &session = *parsed.value();

    // Saving comes before the copy, so a failed save leaves no raw file behind.
    auto saved = save(session);
    if (saved.isFailure()) {
        logger().error(failedText, saved.error().message);
        return Outcome::skipped;
    }
    // The folder is the session's own day, not the download's.
    const QString folder = session.date.date().toString(QStringLiteral("yyyy-MM-dd"));
    // Keeps the bytes as downloaded. After a failure here, the next sync that lists the file saves
    // its session again, so the callback must cope with a session it has had before.
    auto written = saveVelmoraFile(m_dataDirectory, file.filename, response.body, folder);
    if (written.isFailure()) {
        logger().error(failedText, written.error().message);
        return Outcome::skipped;
    }
    return Outcome::processed;
}

std::vector<GarminVelmoraFileInfo> syncGarminFitFiles(ServiceRegistry &registry,
    const std::vector<GarminVelmoraFileInfo> &files, const SaveTrainingSession &save)
{
    auto client = registry.tryFind<HttpClient>();
    // The directory is looked up only when there is a client, so the error below can tell the two
    // causes apart by the client alone.
    const QString dataDirectory = client ? getVelmoraAppDirectory(registry) : QString();
    if (!client || dataDirectory.isEmpty()) {
        getLogger("import").error(QStringLiteral("Failed to sync Garmin FIT files"),
            client ? QStringLiteral("no data directory")
                   : QStringLiteral("no backend HTTP client"));
        return {};
    }
    return GarminTrainingSessionsSync(client, dataDirectory).syncGarminFitFiles(files, save);
}

} // namespace velmora
