/*
 * Keeps dashboards as one JSON file per id in the settings directory's "dashboards" folder. A load
 * first logs legacy files, then lists the folder, parses the files in parallel on a private pool
 * and sorts the results by name. A file that cannot be read is logged and left out, while a folder
 * that cannot be listed fails the whole load. Saving and deleting accept only UUID ids, since the
 * id becomes part of the path. The default methods of the abstract repository are here as well,
 * built on its virtual calls.
 */
#include "features/dashboards/dashboard/data/repositories/native_dashboard_repository.h"

#include "core/foundation/types/json_file.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace velmora {
namespace {

// When failed is set, files is empty and error holds the system's message.
struct Listing
{
    std::vector<QString> files; // sorted by file name, so the load order is the same each time
    bool failed = false;
    QString error;
};

Listing listJsonFiles(const QString &folder)
{
    Listing listing;
    std::error_code ec;
    const std::filesystem::path path(folder.toStdU16String());
    // The error_code forms of the constructor and of increment report problems through ec instead
    // of throwing.
    std::filesystem::directory_iterator it(path, ec);
    if (ec) {
        listing.failed = true;
        listing.error = QString::fromStdString(ec.message());
        return listing;
    }
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        // A separate code, so an entry whose type cannot be read is skipped without ending the
        // walk through ec.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) // follows links; folders are skipped
            continue;
        const QString file = QString::fromStdU16String(it->path().u16string());
        // The match is case-sensitive: "a.JSON" is not listed.
        if (file.endsWith(QLatin1String(".json")))
            listing.files.push_back(file);
    }
    // A failed increment turns the iterator into the end iterator, so the loop can stop without
    // reaching its own check. The names gathered so far are dropped, so a partial list never
    // passes for the whole folder.
    if (ec) {
        listing.failed = true;
        listing.error = QString::fromStdString(ec.message());
        listing.files.clear();
    }
    std::sort(listing.files.begin(), listing.files.end());
    return listing;
}

// A zero-length file is empty, not failed: callers skip it without a log line.
enum class FileRead { empty, loaded, failed };

/// Reads one dashboard file; error holds the reason of a failure.
FileRead readDashboardFile(const QString &path, std::optional<Dashboard> &out, QString &error)
{
    const QFileInfo info(path);
    // The size is checked before parsing, as an empty file is not valid JSON and would count as a
    // failure. A path that does not exist is not empty and goes on to the JSON reader.
    if (info.exists() && info.size() == 0)
        return FileRead::empty;
    auto value = readJsonFile(path);
    if (!value) {
        error = value.error().message;
        return FileRead::failed;
    }
    if (!value.value().isMap()) {
        error = QStringLiteral("The top level is not an object");
        return FileRead::failed;
    }
    auto dashboard = Dashboard::fromMap(value.value().toMap());
    if (!dashboard) {
        error = dashboard.error().message;
        return FileRead::failed;
    }
    out = std::move(dashboard).value();
    return FileRead::loaded;
}

// The result for one file: dashboard is set only when loaded, error only when failed.
struct Read
{
    FileRead outcome = FileRead::empty;
    std::optional<Dashboard> dashboard;
    QString error;
};

/// The files are read side by side on a pool of their own. The load itself runs on the shared
/// pool, and waiting there for other shared-pool threads deadlocks once every thread is such a
/// load (two cores, two quick switches); threads of this pool never wait on anything.
QThreadPool &fileReadPool()
{
    // Made on the first call and never deleted, so no pool destructor waits for threads at program
    // exit.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        // At least two threads, even where the system reports a single core.
        p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        return p;
    }();
    return *pool;
}

} // namespace

VoidResult AbstractDashboardRepository::saveDashboards(const std::vector<Dashboard> &dashboards)
{
    // Nothing is rolled back: if the third of five fails, the first two stay written and the last
    // two are not tried.
    for (const Dashboard &d : dashboards) {
        VoidResult saved = saveSingleDashboard(d);
        if (!saved)
            return saved;
    }
    return {};
}

std::optional<Dashboard> AbstractDashboardRepository::getDashboardByName(const QString &name)
{
    // The vector is a temporary of this loop, so its match can be moved out. With duplicate names
    // the first in load order wins, and a failed load that gives an empty list looks like no
    // match.
    for (Dashboard &d : loadDashboards())
        if (d.name() == name)
            return std::move(d);
    return std::nullopt;
}

NativeDashboardRepository::NativeDashboardRepository(QString settingsDirectory, Logger &logger)
    : m_settingsDirectory(std::move(settingsDirectory)), m_log(logger)
{
}

Logger &NativeDashboardRepository::defaultLogger()
{
    return getLogger("dashboards");
}

QString NativeDashboardRepository::dashboardsFolder() const
{
    return m_settingsDirectory + QStringLiteral("/dashboards");
}

QString NativeDashboardRepository::filePathForId(const QString &id) const
{
    // Joins the id unchecked; callers must test it with isDashboardFileId first.
    return dashboardsFolder() + QLatin1Char('/') + id + QStringLiteral(".json");
}

// Only writes log lines; no file is moved or changed. It runs at the start of each load, so the
// lines repeat while the files remain.
void NativeDashboardRepository::warnAboutLegacyFiles()
{
    if (QFileInfo::exists(m_settingsDirectory + QStringLiteral("/dashboard.json")))
        m_log.warning(QStringLiteral("Legacy dashboard.json detected and skipped by v2 hard cut. "
                                     "Only VelmoraWidgetSpecV2 payloads are supported."));
    const QString folder = dashboardsFolder();
    if (!QFileInfo(folder).isDir())
        return;
    const Listing listing = listJsonFiles(folder);
    if (listing.failed) {
        m_log.error(QStringLiteral("Failed to migrate dashboard files"), listing.error);
        return;
    }
    for (const QString &path : listing.files) {
        // Files named by a UUID are left to the load itself, which logs their failures.
        if (isDashboardFileId(QFileInfo(path).completeBaseName()))
            continue;
        QFile file(path);
        // Opening is a probe that tells a file that cannot be read, an error, from one whose
        // content is not supported, a warning.
        if (!file.open(QIODevice::ReadOnly)) {
            m_log.error(
                QStringLiteral("Failed to migrate dashboard file ") + path, file.errorString());
            continue;
        }
        if (file.size() == 0)
            continue;
        file.close();
        std::optional<Dashboard> ignored;
        QString error;
        // A file with another name that still parses gets no warning, and the load takes it in
        // like the rest.
        if (readDashboardFile(path, ignored, error) == FileRead::failed)
            m_log.warning(QStringLiteral("Skipping legacy dashboard file %1: only "
                                         "VelmoraWidgetSpecV2 dashboards are supported.")
                              .arg(path));
    }
}

Result<std::vector<Dashboard>> NativeDashboardRepository::tryLoadDashboards()
{
    warnAboutLegacyFiles();
    const QString folder = dashboardsFolder();
    std::vector<Dashboard> dashboards;
    // No folder yet means no dashboards, which is a success; only a folder that exists but cannot
    // be listed is a failure.
    if (!QFileInfo::exists(folder))
        return dashboards;
    const Listing listing = listJsonFiles(folder);
    if (listing.failed) {
        m_log.error(QStringLiteral("Failed to list dashboards"), listing.error);
        return Failure(
            QStringLiteral("Failed to list dashboards: ") + listing.error, FailureKind::io);
    }
    // Files are independent: read and parse them side by side, then keep the listing order.
    const std::vector<Read> reads = QtConcurrent::blockingMapped<std::vector<Read>>(
        &fileReadPool(), listing.files, [](const QString &path) {
            // Each call fills its own Read and leaves the logging to the loop below, after all
            // files are done.
            Read r;
            r.outcome = readDashboardFile(path, r.dashboard, r.error);
            return r;
        });
    dashboards.reserve(reads.size());
    // blockingMapped keeps the input order, so reads[i] belongs to listing.files[i]; the log line
    // depends on that.
    for (size_t i = 0; i < reads.size(); ++i) {
        if (reads[i].outcome == FileRead::loaded)
            dashboards.push_back(*reads[i].dashboard);
        else if (reads[i].outcome == FileRead::failed)
            m_log.error(QStringLiteral("Failed to load dashboard from ") + listing.files[i],
                reads[i].error);
    }
    // Names that differ only in case, such as "Run" and "run", compare equal; the stable sort
    // keeps them in file-name order, so the list does not change between loads.
    std::stable_sort(
        dashboards.begin(), dashboards.end(), [](const Dashboard &a, const Dashboard &b) {
            return a.name().toLower() < b.name().toLower();
        });
    return dashboards;
}

std::vector<Dashboard> NativeDashboardRepository::loadDashboards()
{
    auto loaded = tryLoadDashboards();
    // The failure is already logged by tryLoadDashboards and is dropped here.
    return loaded ? std::move(loaded).value() : std::vector<Dashboard> {};
}

VoidResult NativeDashboardRepository::saveSingleDashboard(const Dashboard &dashboard)
{
    // The id comes from files and imports: only the UUID form may become a path.
    if (!isDashboardFileId(dashboard.id()))
        return VoidResult::failure(
            QStringLiteral("Refusing dashboard id \"%1\": not a UUID").arg(dashboard.id()),
            FailureKind::validation);
    return writeJsonFileAtomically(filePathForId(dashboard.id()), Value(dashboard.toMap()), -1);
}

bool NativeDashboardRepository::deleteDashboard(const QString &id)
{
    // Checked before a path is built, so an id with separators or ".." never reaches the file
    // system.
    if (!isDashboardFileId(id))
        return false;
    QFile file(filePathForId(id));
    // A missing file gives false without a log line, unlike a failed removal.
    if (!file.exists())
        return false;
    if (!file.remove()) {
        m_log.error(QStringLiteral("Failed to delete dashboard ") + id, file.errorString());
        return false;
    }
    return true;
}

} // namespace velmora
