/*
 * Keeps the list of custom metrics as a JSON array, either in a file or, as a fallback, under a
 * preference key. Both stores share one decoder and one encoder, which add the name prefix on
 * reading and strip it on writing. A change reads the whole list under a lock, edits it, writes it
 * back, releases the lock and then publishes a freshly read list to the listeners. The file store
 * also moves content it cannot decode aside before writing over it, whereas the preferences store
 * refuses the change.
 */
#include "features/custom_metrics/custom_metric_repository.h"

#include "core/foundation/common/storage/preferences_store.h"
#include "core/foundation/config.h"
#include "core/foundation/l10n/texts/name_check_texts.h"
#include "core/foundation/types/json.h"
#include "core/foundation/types/json_file.h"
#include "core/foundation/utils/name_validation.h"
#include "models/widget_models/uuid_text.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace velmora {

namespace {

// The id has to exist before the list is edited, since the file store finds entries by it.
CustomMetric ensureId(const CustomMetric &metric)
{
    return metric.id.isEmpty() ? metric.copyWith(newUuidV4(), std::nullopt) : metric;
}

// Reads a JSON array of metric maps; any failure gives a failure of kind corrupt.
Result<std::vector<CustomMetric>> decodeMetrics(const Value &value, bool *anyInvalidName)
{
    // Decoding is all or nothing. If a bad entry were skipped, the next write of the list would
    // drop it from storage for good.
    if (!value.isList())
        return Failure(QStringLiteral("not a JSON array"), FailureKind::corrupt);
    std::vector<CustomMetric> out;
    for (const Value &element : value.toList()) {
        if (!element.isMap())
            return Failure(QStringLiteral("an entry is not an object"), FailureKind::corrupt);
        auto metric = CustomMetric::fromMap(element.toMap());
        if (!metric)
            return Failure(metric.error().message, FailureKind::corrupt);
        // Checks the name as stored, before the prefix is added. The flag is only ever set to
        // true, so the caller must start it at false; null skips the check.
        if (anyInvalidName && !NameValidation::isUrlSafeName(metric.value().name))
            *anyInvalidName = true;
        out.push_back(metric.value().copyWith(std::nullopt, addCustomPrefix(metric.value().name)));
    }
    return out;
}

QByteArray encodeMetrics(const std::vector<CustomMetric> &metrics, bool sanitize)
{
    ValueList list;
    list.reserve(metrics.size());
    for (const CustomMetric &m : metrics) {
        // The prefix must go before sanitizing, which would turn the dot of "custom.hr" into "_"
        // and leave a prefix that no longer matches. The caller's metrics keep their names, as the
        // change is made on a copy.
        QString stored = stripCustomPrefix(m.name);
        if (sanitize)
            stored = sanitizeStoredName(stored);
        list.push_back(Value(m.copyWith(std::nullopt, stored).toMap()));
    }
    return toJsonBytes(Value(std::move(list)));
}

} // namespace

// The guard protects only the map and is released on return; the caller locks the returned mutex
// itself. Entries are never removed, so the reference stays valid while the process runs. The
// absolute path as key makes a relative and an absolute spelling of one file share a lock.
std::mutex &customMetricsFileLock(const QString &path)
{
    static std::mutex guard;
    static std::map<QString, std::unique_ptr<std::mutex>> locks;
    std::lock_guard lock(guard);
    auto &slot = locks[QFileInfo(path).absoluteFilePath()];
    if (!slot)
        slot = std::make_unique<std::mutex>();
    return *slot;
}

// On failure the caller must not write, because the file still holds the only copy of the content.
// The new location is logged so that it can be found again.
VoidResult keepUndecodableFileAside(const QString &path,
    const std::function<Result<QString>(const QString &)> &keepAside, Logger &logger,
    const QString &what)
{
    auto aside = keepAside(path);
    if (!aside)
        return VoidResult::failure(QStringLiteral("The %1 file cannot be read and could not be "
                                                  "kept aside: ")
                                       .arg(what)
                + aside.error().message,
            FailureKind::io);
    logger.warning(
        QStringLiteral("Kept the unreadable %1 file aside as ").arg(what) + aside.value());
    return {};
}

// Removes one prefix of seven characters: "custom.hr_tss" is checked as "hr_tss", and
// "custom.custom.x" as "custom.x".
VoidResult checkCustomMetricName(const CustomMetric &metric)
{
    QString stored = metric.name;
    if (stored.startsWith(QLatin1String("custom.")))
        stored = stored.mid(7);
    if (auto error
        = NameValidation::getUrlSafeNameValidationError(stored, tx(l10n::nameMetricField)))
        return Failure(*error, FailureKind::invalidArgument);
    return {};
}

// An empty KeepAside tests as false and is replaced by keepFileAside, so m_keepAside can be called
// without a check.
LocalCustomMetricRepository::LocalCustomMetricRepository(
    QString directory, Logger &logger, KeepAside keepAside)
    : m_directory(std::move(directory)), m_logger(logger),
      m_keepAside(keepAside ? std::move(keepAside) : KeepAside(keepFileAside))
{
}

QString LocalCustomMetricRepository::filePath() const
{
    return m_directory + QLatin1Char('/') + QLatin1String(kFileName);
}

// Reaches only the listeners already registered, so listen has to come first for the initial list
// to arrive.
void LocalCustomMetricRepository::initialize()
{
    notify();
}

// Separates three outcomes: a missing or empty file is an empty list, an unreadable one is an
// error that stops the caller from writing, and one that was read but not decoded is an empty list
// marked undecodable. The caller must hold the file's lock.
Result<LocalCustomMetricRepository::FileContent> LocalCustomMetricRepository::read()
{
    FileContent content;
    const QFileInfo info(filePath());
    if (!info.exists() || (info.isFile() && info.size() == 0))
        return content;
    auto value = readJsonFile(filePath());
    if (!value && value.error().is(FailureKind::unreadable))
        return value.error();
    auto metrics = value ? decodeMetrics(value.value(), &content.needsRewrite)
                         : Result<std::vector<CustomMetric>>(value.error());
    if (!metrics) {
        m_logger.warning(QStringLiteral("The custom metrics file cannot be read, showing none: ")
            + metrics.error().message);
        content.undecodable = true;
        // decodeMetrics may have set this before failing on a later entry. Left set, it would make
        // readAndMigrate write the empty list over the undecodable file.
        content.needsRewrite = false;
        return content;
    }
    content.metrics = std::move(metrics).value();
    return content;
}

// The caller must hold the file's lock, since this read may also write. A failed rewrite is only
// logged, because the list itself was read correctly.
Result<std::vector<CustomMetric>> LocalCustomMetricRepository::readAndMigrate()
{
    auto content = read();
    if (!content)
        return content.error();
    if (content.value().needsRewrite) {
        // Names stored with their prefix (or other characters) are rewritten without it.
        if (auto written = write(content.value().metrics, false); !written)
            m_logger.warning(QStringLiteral("Could not rewrite the custom metrics file: ")
                + written.error().message);
    }
    return std::move(content.value().metrics);
}

VoidResult LocalCustomMetricRepository::write(
    const std::vector<CustomMetric> &metrics, bool sanitize)
{
    return writeFileAtomically(filePath(), encodeMetrics(metrics, sanitize));
}

Result<std::vector<CustomMetric>> LocalCustomMetricRepository::getCustomMetrics()
{
    std::lock_guard lock(customMetricsFileLock(filePath()));
    return readAndMigrate();
}

// When the read fails nothing is published, and listeners keep the list they had. An undecodable
// file does publish, as an empty list.
void LocalCustomMetricRepository::notify()
{
    auto metrics = getCustomMetrics();
    if (metrics)
        m_stream.publish(metrics.value());
}

VoidResult LocalCustomMetricRepository::rewrite(
    const std::function<void(std::vector<CustomMetric> &)> &edit, bool sanitize, bool createFile)
{
    {
        std::lock_guard lock(customMetricsFileLock(filePath()));
        // Tested under the lock. With no file there is nothing to delete, so the call succeeds
        // without a write or a notification.
        if (!createFile && !QFileInfo::exists(filePath()))
            return {};
        auto content = read();
        if (!content)
            return content.error();
        // The edit starts from an empty list here, so writing without moving the file first would
        // destroy its content.
        if (content.value().undecodable) {
            if (auto kept = keepUndecodableFileAside(
                    filePath(), m_keepAside, m_logger, QStringLiteral("custom metrics"));
                !kept)
                return kept;
        }
        edit(content.value().metrics);
        if (auto written = write(content.value().metrics, sanitize); !written)
            return written;
    }
    // The lock's scope must have ended: notify reads through getCustomMetrics, which locks the
    // same non-recursive mutex and would deadlock.
    notify();
    return {};
}

// The id is settled once, before the edit, so the removal and the append use the same one. A
// replaced metric moves to the end of the list.
VoidResult LocalCustomMetricRepository::saveCustomMetric(const CustomMetric &given)
{
    const CustomMetric metric = ensureId(given);
    if (auto checked = checkCustomMetricName(metric); !checked)
        return checked;
    return rewrite(
        [&](std::vector<CustomMetric> &list) {
            std::erase_if(list, [&](const CustomMetric &m) { return m.id == metric.id; });
            list.push_back(metric);
        },
        false);
}

// The old entry is found by id, so a metric can be renamed. Only the new name is checked, before
// the file is touched.
VoidResult LocalCustomMetricRepository::updateCustomMetric(
    const CustomMetric &givenStored, const CustomMetric &givenUpdated)
{
    const CustomMetric stored = ensureId(givenStored);
    const CustomMetric updated = ensureId(givenUpdated);
    if (auto checked = checkCustomMetricName(updated); !checked)
        return checked;
    return rewrite(
        [&](std::vector<CustomMetric> &list) {
            std::erase_if(list, [&](const CustomMetric &m) { return m.id == stored.id; });
            list.push_back(updated);
        },
        false);
}

// A metric without an id is matched by its in-memory name, prefix included. The names that remain
// were not checked here, so they are sanitized on writing: a leftover "hr tss" is stored as
// "hr_tss".
VoidResult LocalCustomMetricRepository::deleteCustomMetric(const CustomMetric &metric)
{
    return rewrite(
        [&](std::vector<CustomMetric> &list) {
            std::erase_if(list, [&](const CustomMetric &m) {
                return m.id == metric.id || (metric.id.isEmpty() && m.name == metric.name);
            });
        },
        true, false);
}

SharedPrefsCustomMetricRepository::SharedPrefsCustomMetricRepository(
    std::shared_ptr<PreferencesStore> preferences, Logger &logger)
    : m_preferences(std::move(preferences)), m_logger(logger)
{
}

QString SharedPrefsCustomMetricRepository::storageKey()
{
    return namespacedStorageName(QStringLiteral("custom_metrics"));
}

void SharedPrefsCustomMetricRepository::initialize()
{
    notify();
}

void SharedPrefsCustomMetricRepository::notify()
{
    auto metrics = getCustomMetrics();
    if (metrics)
        m_stream.publish(metrics.value());
}

// Takes no lock, because the methods that change the list call it while holding m_mutex. Text that
// cannot be decoded is an error here, which stops those methods before they overwrite it. A
// missing key or an empty text is an empty list.
Result<std::vector<CustomMetric>> SharedPrefsCustomMetricRepository::getCustomMetrics()
{
    if (!m_preferences)
        return Failure(QStringLiteral("No preferences store"), FailureKind::unavailable);
    auto text = m_preferences->getString(storageKey());
    if (!text)
        return text.error();
    const QString json = text.value().value_or(QStringLiteral("[]"));
    if (json.isEmpty())
        return std::vector<CustomMetric> {};
    auto value = parseJson(json);
    auto metrics = value ? decodeMetrics(value.value(), nullptr)
                         : Result<std::vector<CustomMetric>>(value.error());
    if (!metrics)
        return Failure(
            QStringLiteral("The stored custom metrics cannot be read: ") + metrics.error().message,
            FailureKind::corrupt);
    return metrics;
}

// Uses m_preferences without a check: callers get here only after getCustomMetrics has succeeded,
// which rules out a null store.
VoidResult SharedPrefsCustomMetricRepository::store(const std::vector<CustomMetric> &metrics)
{
    return m_preferences->setString(storageKey(), QString::fromUtf8(encodeMetrics(metrics, false)));
}

VoidResult SharedPrefsCustomMetricRepository::saveCustomMetric(const CustomMetric &metric)
{
    {
        std::lock_guard lock(m_mutex);
        auto list = getCustomMetrics();
        if (!list)
            return list.error();
        list.value().push_back(metric);
        if (auto stored = store(list.value()); !stored)
            return stored;
    }
    // Runs after the lock is released, so a listener may itself change the list on this thread
    // without a deadlock.
    notify();
    return {};
}

VoidResult SharedPrefsCustomMetricRepository::updateCustomMetric(
    const CustomMetric &stored, const CustomMetric &updated)
{
    {
        std::lock_guard lock(m_mutex);
        auto list = getCustomMetrics();
        if (!list)
            return list.error();
        // Entries are matched by name here, not by id. The list just read carries prefixed names,
        // so the given name needs its prefix to match.
        std::erase_if(list.value(), [&](const CustomMetric &m) { return m.name == stored.name; });
        list.value().push_back(updated);
        if (auto done = store(list.value()); !done)
            return done;
    }
    notify();
    return {};
}

// Removes every entry with the given prefixed name. If none matches, the list is still stored and
// published again.
VoidResult SharedPrefsCustomMetricRepository::deleteCustomMetric(const CustomMetric &metric)
{
    {
        std::lock_guard lock(m_mutex);
        auto list = getCustomMetrics();
        if (!list)
            return list.error();
        std::erase_if(list.value(), [&](const CustomMetric &m) { return m.name == metric.name; });
        if (auto done = store(list.value()); !done)
            return done;
    }
    notify();
    return {};
}

} // namespace velmora
