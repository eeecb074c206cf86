#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "core/foundation/utils/versioned_record.h"
#include "models/widget_models/velmora_filter.h"

#include <QString>

#include <vector>

namespace velmora {

/// A named list of filters the user keeps to apply again. An immutable value.
class SavedVelmoraFilter : public Versionable
{
public:
    SavedVelmoraFilter(
        QString id, QString name, std::vector<VelmoraFilter> filters, VersionFields version = {});

    /// Needs "id" and "name" as texts and "filters" as an array of filter objects; the version
    /// keys are optional. Any other shape is a failure.
    static Result<SavedVelmoraFilter> fromMap(const ValueMap &map);
    /// "id", "name", "filters", then the version keys that are set.
    ValueMap toMap() const;
    QString toJson() const;

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const std::vector<VelmoraFilter> &filters() const { return m_filters; }
    VersionFields versionFields() const override { return m_version; }

    bool operator==(const SavedVelmoraFilter &other) const;
    bool operator!=(const SavedVelmoraFilter &other) const { return !(*this == other); }

private:
    QString m_id;
    QString m_name;
    std::vector<VelmoraFilter> m_filters;
    VersionFields m_version;
};

} // namespace velmora
