/*
 * Keeps the saved filters by reading the whole JSON file, changing the list in memory and writing
 * the whole list back. Saves and deletes hold the mutex from the read to the write, so a second
 * caller on the same object starts from the finished list. Both pass what they read through the
 * keep-aside step before writing and stop there when it fails.
 */
#include "features/saved_filters/file_velmora_filter_repository.h"

#include "core/foundation/types/json.h"
#include "core/foundation/types/json_file.h"
#include "models/widget_models/uuid_text.h"

#include <QFileInfo>

namespace velmora {

// An empty keepAside tests false and is replaced by keepFileAside. The logger is held by reference
// and has to outlive the repository.
FileVelmoraFilterRepository::FileVelmoraFilterRepository(
    QString directory, Logger &logger, KeepAside keepAside)
    : m_directory(std::move(directory)), m_logger(logger),
      m_keepAside(keepAside ? std::move(keepAside) : KeepAside(keepFileAside))
{
}

QString FileVelmoraFilterRepository::filePath() const
{
    return m_directory + QLatin1Char('/') + QLatin1String(kFileName);
}

FileVelmoraFilterRepository::FileContent FileVelmoraFilterRepository::read() const
{
    FileContent content;
    const QFileInfo info(filePath());
    // A missing or zero-length file is an empty store, not an unreadable one, so nothing is moved
    // aside for it.
    if (!info.exists() || (info.isFile() && info.size() == 0))
        return content;
    auto value = readJsonFile(filePath());
    // Valid JSON whose root is not an array, such as {"id": "a"}, counts as unreadable too.
    if (!value || !value.value().isList()) {
        content.unreadable = true;
        return content;
    }
    for (const Value &element : value.value().toList()) {
        auto filter = element.isMap()
            ? SavedVelmoraFilter::fromMap(element.toMap())
            : Result<SavedVelmoraFilter>(Failure(QStringLiteral("not an object")));
        if (!filter) {
            // One bad entry makes the whole file unreadable: showing the rest would let the
            // next save drop the bad one for good.
            content.filters.clear();
            content.unreadable = true;
            return content;
        }
        content.filters.push_back(std::move(filter).value());
    }
    return content;
}

// Drops the unreadable flag: a plain read leaves a bad file where it is until the next save or
// delete.
std::vector<SavedVelmoraFilter> FileVelmoraFilterRepository::getFilters()
{
    std::lock_guard lock(m_mutex);
    return read().filters;
}

VoidResult FileVelmoraFilterRepository::keepAsideIfUnreadable(const FileContent &content)
{
    if (!content.unreadable)
        return {};
    auto aside = m_keepAside(filePath());
    if (!aside) {
        return VoidResult::failure(
            QStringLiteral("The saved filters file cannot be read and could not be kept aside: ")
                + aside.error().message,
            FailureKind::io);
    }
    m_logger.warning(
        QStringLiteral("Kept the unreadable saved filters file aside as ") + aside.value());
    return {};
}

VoidResult FileVelmoraFilterRepository::write(const std::vector<SavedVelmoraFilter> &filters)
{
    ValueList list;
    list.reserve(filters.size());
    for (const SavedVelmoraFilter &f : filters)
        list.push_back(Value(f.toMap()));
    return writeFileAtomically(filePath(), toJsonBytes(Value(std::move(list))));
}

VoidResult FileVelmoraFilterRepository::saveFilter(
    const QString &name, const std::vector<VelmoraFilter> &filters)
{
    std::lock_guard lock(m_mutex);
    FileContent content = read();
    // Once a bad file is aside, content.filters is empty, so the new file starts with this entry
    // alone.
    if (auto kept = keepAsideIfUnreadable(content); !kept)
        return kept;
    content.filters.emplace_back(newUuidV1(), name, filters);
    return write(content.filters);
}

VoidResult FileVelmoraFilterRepository::deleteFilter(const QString &id)
{
    std::lock_guard lock(m_mutex);
    // Without a file there is nothing to delete, and returning here keeps a delete from creating
    // one.
    if (!QFileInfo::exists(filePath()))
        return {};
    FileContent content = read();
    if (auto kept = keepAsideIfUnreadable(content); !kept)
        return kept;
    // An id that matches nothing still rewrites the same list and succeeds; removing the last
    // entry leaves an empty array.
    std::erase_if(content.filters, [&id](const SavedVelmoraFilter &f) { return f.id() == id; });
    return write(content.filters);
}

} // namespace velmora
