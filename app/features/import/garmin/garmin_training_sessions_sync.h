#pragma once

#include "core/foundation/types/result.h"
#include "features/import/garmin/garmin_velmora_file_info.h"
#include "stores/training/model/training_session.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace velmora {

class HttpClient;
class Logger;
class ServiceRegistry;

/// Completes when the session is stored.
using SaveTrainingSession = std::function<VoidResult(const TrainingSession &session)>;

/// Fetches the activity FIT files the backend holds for Garmin, one at a time: downloads each,
/// parses it into a session, saves it and keeps the raw copy under
/// <data directory>/files/<session date>/. Synchronous; run it off the interface thread.
class GarminTrainingSessionsSync
{
public:
    struct Options
    {
        /// Downloads start at least this far apart (also before the first one).
        std::chrono::milliseconds downloadSpacing {100};
    };

    GarminTrainingSessionsSync(std::shared_ptr<HttpClient> client, QString dataDirectory,
        Options options, Logger *logger = nullptr);
    GarminTrainingSessionsSync(
        std::shared_ptr<HttpClient> client, QString dataDirectory, Logger *logger = nullptr);

    /// The files that were downloaded, parsed to a session, saved and copied, in input order.
    /// Every other file stays on the backend for the next sync; a failure is logged and skipped.
    std::vector<GarminVelmoraFileInfo> syncGarminFitFiles(
        const std::vector<GarminVelmoraFileInfo> &files, const SaveTrainingSession &save);

    /// The backend path of a file, its name percent-encoded; an error for a name that could
    /// leave its folder or is empty.
    static Result<QString> downloadPath(const QString &filename);
    /// True for a plain file name: not empty, no path separator, no "..", no
    /// control character.
    static bool isSafeFileName(const QString &filename);

private:
    enum class Outcome { processed, skipped };
    Outcome processFile(const GarminVelmoraFileInfo &file, const SaveTrainingSession &save);
    void waitForNextDownload();
    Logger &logger() const;

    std::shared_ptr<HttpClient> m_client;
    QString m_dataDirectory;
    Options m_options;
    Logger *m_logger;
};

/// The sync over the services of the registry: the backend HTTP client and the application
/// data directory. Logs and returns nothing when one of them is missing.
std::vector<GarminVelmoraFileInfo> syncGarminFitFiles(ServiceRegistry &registry,
    const std::vector<GarminVelmoraFileInfo> &files, const SaveTrainingSession &save);

} // namespace velmora
