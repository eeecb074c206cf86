#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "models/graph_data/graph_configuration.h"

#include <QString>

#include <mutex>
#include <optional>
#include <vector>

namespace velmora {

class Logger;

/// A named state of the metrics page: its graphs, page filters and page time range.
struct SavedView
{
    QString name;
    std::vector<GraphConfiguration> graphs;
    std::vector<VelmoraFilter> filters;
    std::optional<VelmoraTimeRange> timeRange;
    DateTime createdAt;
    DateTime updatedAt;

    ValueMap toMap() const;
    QString toJson() const;
    /// A value of the wrong kind fails the read, so one bad view makes the file unreadable.
    static Result<SavedView> fromMap(const ValueMap &map);

    /// The name is the identity; contents do not count.
    bool operator==(const SavedView &other) const { return name == other.name; }
};

/// The metrics page's views. Plain synchronous calls for workers; thread-safe.
class AbstractSavedViewsRepository
{
public:
    virtual ~AbstractSavedViewsRepository() = default;
    /// An unreadable file fails (the page shows it); the store then goes on with no views.
    virtual Result<std::vector<SavedView>> loadSavedViews() = 0;
    /// Replaces a view of the same name, at the end of the list.
    virtual VoidResult saveSavedView(const SavedView &view) = 0;
    /// Keeps the view's place and stamps updatedAt; an unknown name is saved as is.
    virtual VoidResult updateSavedView(const SavedView &view) = 0;
    virtual VoidResult deleteSavedView(const QString &name) = 0;
};

/// saved_views.json in the settings directory, written atomically. A failed write leaves the
/// list as it was; an unreadable file is kept aside before the first write, never overwritten.
class FileSavedViewsRepository : public AbstractSavedViewsRepository
{
public:
    explicit FileSavedViewsRepository(QString settingsDirectory);

    Result<std::vector<SavedView>> loadSavedViews() override;
    VoidResult saveSavedView(const SavedView &view) override;
    VoidResult updateSavedView(const SavedView &view) override;
    VoidResult deleteSavedView(const QString &name) override;

    QString filePath() const;

private:
    VoidResult ensureLoaded();
    VoidResult write(const std::vector<SavedView> &views);

    QString m_directory;
    std::mutex m_mutex;
    std::optional<std::vector<SavedView>> m_cache;
    bool m_unreadable = false;
};

} // namespace velmora
