/*
 * Converts saved views to and from JSON values and keeps the list of them in one file, with a copy
 * in memory. The repository's public methods each take the mutex and then call ensureLoaded(),
 * which reads the file on first use only. The three that change the list edit a copy, hand it to
 * write() and replace the cached list only after the write succeeded, so memory never runs ahead
 * of the disk. Reading is strict: the first element of the wrong kind fails the whole file, and
 * the flag this sets makes the next write keep the old file before a new one takes its place.
 */
#include "views/custom_metrics/saved_views.h"

#include "core/foundation/logger.h"
#include "core/foundation/types/json.h"
#include "core/foundation/types/json_file.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace velmora {

namespace {

Logger &savedViewsLog()
{
    return getLogger("custom_metrics");
}

// Instants beyond roughly ±275,000 years do not fit a date-time.
constexpr int64_t kMaxEpochMs = 8'640'000'000'000'000LL;

// A missing or null key reads as the epoch itself, so a view without dates still loads.
Result<DateTime> readInstant(const ValueMap &map, const char *key)
{
    const Value &v = map[key];
    if (v.isNull())
        return DateTime::fromMillisecondsSinceEpoch(0);
    // The limits are inclusive: 8,640,000,000,000,000 ms is exactly 100,000,000 days and passes,
    // while one millisecond more fails as corrupt. The range check comes before the conversion
    // below, which relies on it.
    if (!v.isInt() || *v.asInt() > kMaxEpochMs || *v.asInt() < -kMaxEpochMs)
        return Result<DateTime>::failure(
            QStringLiteral("\"%1\" is not a date").arg(QLatin1String(key)), FailureKind::corrupt);
    return DateTime::fromMillisecondsSinceEpoch(*v.asInt());
}

// Reads the list under the key by passing each element's map to the given reader. A missing or
// null key gives an empty list; a value that is not a list, or one bad element, fails the whole
// read, so the caller never gets a shortened list.
template<typename T, typename Read>
Result<std::vector<T>> readList(const ValueMap &map, const char *key, Read read)
{
    const Value &v = map[key];
    std::vector<T> out;
    if (v.isNull())
        return out;
    if (!v.isList())
        return Result<std::vector<T>>::failure(
            QStringLiteral("\"%1\" is not a list").arg(QLatin1String(key)), FailureKind::corrupt);
    for (const Value &element : v.toList()) {
        if (!element.isMap())
            return Result<std::vector<T>>::failure(
                QStringLiteral("\"%1\" holds a non-object").arg(QLatin1String(key)),
                FailureKind::corrupt);
        Result<T> item = read(element.toMap());
        if (item.isFailure())
            return Result<std::vector<T>>(item.error());
        out.push_back(item.value());
    }
    return out;
}

} // namespace

// The keys must match those fromMap() reads.
ValueMap SavedView::toMap() const
{
    ValueList graphList;
    for (const GraphConfiguration &g : graphs)
        graphList.push_back(g.toMap());
    ValueList filterList;
    for (const VelmoraFilter &f : filters)
        filterList.push_back(f.toMap());
    ValueMap map;
    map.insert(QStringLiteral("name"), name);
    map.insert(QStringLiteral("graphs"), std::move(graphList));
    map.insert(QStringLiteral("filters"), std::move(filterList));
    // No range is written as an explicit null, which fromMap() reads back as no range.
    map.insert(QStringLiteral("timeRange"), timeRange ? Value(timeRange->toMap()) : Value());
    map.insert(QStringLiteral("createdAt"), createdAt.millisecondsSinceEpoch());
    map.insert(QStringLiteral("updatedAt"), updatedAt.millisecondsSinceEpoch());
    return map;
}

QString SavedView::toJson() const
{
    return toJsonText(toMap());
}

// Checks the fields one after another and returns the first failure, so a partly filled view never
// reaches the caller. Missing fields are accepted; only values of the wrong kind or out of range
// fail.
Result<SavedView> SavedView::fromMap(const ValueMap &map)
{
    SavedView view;
    const Value &name = map["name"];
    if (!name.isNull() && !name.isString())
        return Result<SavedView>::failure(
            QStringLiteral("\"name\" is not a text"), FailureKind::corrupt);
    view.name = name.toString();
    auto graphs = readList<GraphConfiguration>(
        map, "graphs", [](const ValueMap &m) { return GraphConfiguration::fromMap(m); });
    if (graphs.isFailure())
        return Result<SavedView>(graphs.error());
    view.graphs = graphs.value();
    auto filters = readList<VelmoraFilter>(
        map, "filters", [](const ValueMap &m) { return VelmoraFilter::fromMap(m); });
    if (filters.isFailure())
        return Result<SavedView>(filters.error());
    view.filters = filters.value();
    const Value &range = map["timeRange"];
    if (!range.isNull()) {
        if (!range.isMap())
            return Result<SavedView>::failure(
                QStringLiteral("\"timeRange\" is not an object"), FailureKind::corrupt);
        auto read = VelmoraTimeRange::fromMap(range.toMap());
        if (read.isFailure())
            return Result<SavedView>(read.error());
        view.timeRange = read.value();
    }
    auto created = readInstant(map, "createdAt");
    if (created.isFailure())
        return Result<SavedView>(created.error());
    auto updated = readInstant(map, "updatedAt");
    if (updated.isFailure())
        return Result<SavedView>(updated.error());
    view.createdAt = created.value();
    view.updatedAt = updated.value();
    return view;
}

FileSavedViewsRepository::FileSavedViewsRepository(QString settingsDirectory)
    : m_directory(std::move(settingsDirectory))
{
}

QString FileSavedViewsRepository::filePath() const
{
    return QDir(m_directory).filePath(QStringLiteral("saved_views.json"));
}

// Fills the cache on the first call and does nothing afterwards, whether or not that first read
// succeeded. The caller must hold m_mutex.
VoidResult FileSavedViewsRepository::ensureLoaded()
{
    if (m_cache)
        return {};
    // The empty list is set before anything can fail, because the callers dereference m_cache even
    // when this method reports a failure.
    m_cache.emplace();
    // With no file yet, an empty list is written, so the first use creates the file.
    if (!QFileInfo::exists(filePath()))
        return write({});
    auto fail = [&](const QString &message) {
        // Tells write() that the file on disk still holds content that could not be read.
        m_unreadable = true;
        savedViewsLog().error(QStringLiteral("Error loading saved views: %1").arg(message));
        return VoidResult::failure(
            QStringLiteral("Error loading saved views: %1").arg(message), FailureKind::corrupt);
    };
    Result<Value> json = readJsonFile(filePath());
    if (json.isFailure())
        return fail(json.error().message);
    if (!json.value().isList())
        return fail(QStringLiteral("the file does not hold a list"));
    // Views are gathered in a local list first: if the third of three is bad, the cache stays
    // empty instead of holding the first two.
    std::vector<SavedView> views;
    for (const Value &element : json.value().toList()) {
        if (!element.isMap())
            return fail(QStringLiteral("a view is not an object"));
        Result<SavedView> view = SavedView::fromMap(element.toMap());
        if (view.isFailure())
            return fail(view.error().message);
        views.push_back(view.value());
    }
    *m_cache = std::move(views);
    return {};
}

// Writes the whole list and leaves m_cache alone; updating it is up to the caller. The caller must
// hold m_mutex, and since that mutex is not recursive this method must not lock it.
VoidResult FileSavedViewsRepository::write(const std::vector<SavedView> &views)
{
    // The user's unreadable file goes aside before anything replaces it.
    if (m_unreadable) {
        // If the old file cannot be kept, nothing is written. The flag stays set, so the next
        // write tries to keep the file again.
        Result<QString> kept = keepFileAside(filePath());
        if (kept.isFailure()) {
            savedViewsLog().error(
                QStringLiteral("Error writing saved views: %1").arg(kept.error().message));
            return VoidResult(kept.error());
        }
        savedViewsLog().warning(
            QStringLiteral("Unreadable saved views kept as %1").arg(kept.value()));
        // Cleared as soon as the old file is kept, so that later writes do not set aside the files
        // written here.
        m_unreadable = false;
    }
    ValueList list;
    for (const SavedView &v : views)
        list.push_back(v.toMap());
    VoidResult written = writeFileAtomically(filePath(), toJsonBytes(Value(std::move(list))));
    if (written.isFailure())
        savedViewsLog().error(
            QStringLiteral("Error writing saved views: %1").arg(written.error().message));
    return written;
}

Result<std::vector<SavedView>> FileSavedViewsRepository::loadSavedViews()
{
    std::lock_guard lock(m_mutex);
    // Must be read before ensureLoaded(), which always fills the cache. It limits the load error
    // to the call that did the reading: a second call returns the list, empty after a failed read,
    // as a success.
    const bool first = !m_cache;
    VoidResult loaded = ensureLoaded();
    if (first && loaded.isFailure())
        return Result<std::vector<SavedView>>(loaded.error());
    // The caller gets its own copy, made while the lock is still held.
    return *m_cache;
}

VoidResult FileSavedViewsRepository::saveSavedView(const SavedView &view)
{
    std::lock_guard lock(m_mutex);
    (void)ensureLoaded(); // an unreadable file reads as no views and is kept aside on write
    // Changes go into a copy, so a failed write leaves the cached list as it was.
    std::vector<SavedView> next = *m_cache;
    // Removing before appending keeps names unique and moves the view to the end: saving B into A,
    // B, C gives A, C, B.
    std::erase_if(next, [&](const SavedView &v) { return v.name == view.name; });
    next.push_back(view);
    VoidResult written = write(next);
    if (written.isFailure())
        return written;
    *m_cache = std::move(next);
    savedViewsLog().debug(QStringLiteral("Saved view \"%1\" saved successfully").arg(view.name));
    return {};
}

VoidResult FileSavedViewsRepository::updateSavedView(const SavedView &view)
{
    std::lock_guard lock(m_mutex);
    (void)ensureLoaded(); // an unreadable file reads as no views and is kept aside on write
    std::vector<SavedView> next = *m_cache;
    // Replacing in place keeps the order: updating B in A, B, C leaves it second.
    auto it = std::find_if(
        next.begin(), next.end(), [&](const SavedView &v) { return v.name == view.name; });
    if (it == next.end()) {
        next.push_back(view);
    } else {
        *it = view;
        // The stamp goes on the stored copy only; the caller's view keeps its old updatedAt.
        it->updatedAt = DateTime::nowLocal();
    }
    VoidResult written = write(next);
    if (written.isFailure())
        return written;
    *m_cache = std::move(next);
    savedViewsLog().debug(QStringLiteral("Saved view \"%1\" updated successfully").arg(view.name));
    return {};
}

// An unknown name is not an error: the unchanged list is written again and the call succeeds.
VoidResult FileSavedViewsRepository::deleteSavedView(const QString &name)
{
    std::lock_guard lock(m_mutex);
    (void)ensureLoaded(); // an unreadable file reads as no views and is kept aside on write
    std::vector<SavedView> next = *m_cache;
    std::erase_if(next, [&](const SavedView &v) { return v.name == name; });
    VoidResult written = write(next);
    if (written.isFailure())
        return written;
    *m_cache = std::move(next);
    savedViewsLog().debug(QStringLiteral("Saved view \"%1\" deleted successfully").arg(name));
    return {};
}

} // namespace velmora
