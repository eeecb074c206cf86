/*
 * Passes a save or delete on to the store, logs the outcome and rewraps a failure for the caller.
 * Neither use case keeps state between calls beyond the shared store and the logger.
 */
#include "features/saved_filters/filter_use_cases.h"

namespace velmora {

// The pointer is used unchecked in call(), so it must not be null; the logger is kept by reference
// and has to outlive the use case.
SaveFilterUseCase::SaveFilterUseCase(
    std::shared_ptr<AbstractVelmoraFilterRepository> repository, Logger &logger)
    : m_repository(std::move(repository)), m_log(logger)
{
}

VoidResult SaveFilterUseCase::call(const SaveFilterParams &params) const
{
    const VoidResult saved = m_repository->saveFilter(params.name, params.filters);
    if (!saved) {
        m_log.error(QStringLiteral("SaveFilterUseCase: Failed to save filter ") + params.name,
            saved.error().message);
        // The store's message is kept behind the prefix, but its failure kind is replaced: an io
        // failure arrives as saveFilterFailure.
        return VoidResult::failure(
            QStringLiteral("Failed to save filter: ") + saved.error().message,
            FailureKind::saveFilterFailure);
    }
    m_log.debug(QStringLiteral("SaveFilterUseCase: Saved filter to local: ") + params.name);
    return {};
}

DeleteFilterUseCase::DeleteFilterUseCase(
    std::shared_ptr<AbstractVelmoraFilterRepository> repository, Logger &logger)
    : m_repository(std::move(repository)), m_log(logger)
{
}

VoidResult DeleteFilterUseCase::call(const DeleteFilterParams &params) const
{
    const VoidResult deleted = m_repository->deleteFilter(params.id);
    if (!deleted) {
        m_log.error(QStringLiteral("DeleteFilterUseCase: Failed to delete filter ") + params.id,
            deleted.error().message);
        // As with saving, callers see deleteFilterFailure whatever kind the store gave.
        return VoidResult::failure(
            QStringLiteral("Failed to delete filter: ") + deleted.error().message,
            FailureKind::deleteFilterFailure);
    }
    m_log.debug(QStringLiteral("DeleteFilterUseCase: Deleted filter from local: ") + params.id);
    return {};
}

} // namespace velmora
