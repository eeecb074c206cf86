#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <optional>

namespace velmora {

/// The link of a template or planned session to its record at an outside service.
struct IntegrationMetadata
{
    QString source;
    std::optional<QString> externalId;
    std::optional<DateTime> lastSynced;
    std::optional<DateTime> lastModifiedBySource;

    ValueMap toMap() const;
    /// "source" must be text, "externalId" text or null, the times ISO-8601 text or null.
    static Result<IntegrationMetadata> fromMap(const ValueMap &map);
    IntegrationMetadata copyWith(
        std::optional<DateTime> lastSynced, std::optional<DateTime> lastModifiedBySource) const;
    bool operator==(const IntegrationMetadata &) const = default;
};

} // namespace velmora
