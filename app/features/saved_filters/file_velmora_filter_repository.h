#pragma once

#include "core/foundation/logger.h"
#include "features/saved_filters/abstract_velmora_filter_repository.h"

#include <QString>

#include <functional>
#include <mutex>

namespace velmora {

/// The saved filters as one compact JSON array in "<directory>/saved_filters.json", in the
/// order they were saved. Every call reads the file afresh; saves and deletes run one at a time
/// and replace the file atomically. A file that cannot be read or decoded reads as no filters,
/// and the next save or delete first moves it aside ("….corrupt-<stamp>"), refusing to write
/// when that fails, so the entries in it are never overwritten.
class FileVelmoraFilterRepository final : public AbstractVelmoraFilterRepository
{
public:
    /// Moves an unreadable file aside and answers its new path; keepFileAside unless a test
    /// hands in another.
    using KeepAside = std::function<Result<QString>(const QString &path)>;

    explicit FileVelmoraFilterRepository(
        QString directory, Logger &logger = getLogger("filters"), KeepAside keepAside = {});

    const QString &directory() const { return m_directory; }
    QString filePath() const;

    std::vector<SavedVelmoraFilter> getFilters() override;
    VoidResult saveFilter(const QString &name, const std::vector<VelmoraFilter> &filters) override;
    VoidResult deleteFilter(const QString &id) override;

    static constexpr const char *kFileName = "saved_filters.json";

private:
    struct FileContent
    {
        std::vector<SavedVelmoraFilter> filters;
        bool unreadable = false;
    };
    FileContent read() const;
    VoidResult keepAsideIfUnreadable(const FileContent &content);
    VoidResult write(const std::vector<SavedVelmoraFilter> &filters);

    QString m_directory;
    Logger &m_logger;
    KeepAside m_keepAside;
    std::mutex m_mutex;
};

} // namespace velmora
