#pragma once

#include "core/foundation/types/result.h"
#include "features/routes/data/route_store.h"

#include <QString>

#include <functional>
#include <optional>

namespace velmora {

class DatabaseExecutor;
struct TrainingSession;

/// Makes ids for new rows (UUID version 4 texts).
using RouteUuidGenerator = std::function<QString()>;
RouteUuidGenerator defaultRouteUuidGenerator();
/// The local time now in whole seconds, as the store keeps times.
DateTime routeStoreNow();

namespace section_efforts {

constexpr double kPassageRadiusM = 50;
constexpr int kRankedPlaces = 3;

/// The session's fastest passage through the section, or none. Every run of positions within
/// 50 m of the section's start is one pass, entered at its position closest to the start; the
/// pass's exit is its position closest to the end (within 50 m) before the next pass's entry.
/// The effort's id and creation time are left empty.
std::optional<SectionEffort> computeSectionEffort(
    const RouteSection &section, const TrainingSession &session);

} // namespace section_efforts

/// Times the session on each section of the route, stores one effort per section passed and
/// ranks the section's efforts again; each section's effort and ranks go in one transaction.
VoidResult computeSectionEffortsForMatch(DatabaseExecutor &database, const QString &routeId,
    const TrainingSession &session, const RouteUuidGenerator &uuid);

/// Times the session on one section; when it passed, stores the effort and ranks the
/// section's efforts again, both in one transaction. Whether the session passed.
Result<bool> storeSectionEffort(DatabaseExecutor &database, const RouteSection &section,
    const TrainingSession &session, const RouteUuidGenerator &uuid);

/// Ranks the section's efforts again: the fastest is the personal best, the three fastest carry
/// ranks 1 to 3 (equal durations by start time). Only rows whose flag or rank changes are
/// written, all in one transaction.
VoidResult rerankSection(DatabaseExecutor &database, const QString &sectionId);

} // namespace velmora
