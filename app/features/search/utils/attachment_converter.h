// Domain search hits as assistant attachments.
#pragma once

#include "core/foundation/types/result.h"
#include "features/agent/attachments/models/agent_attachment.h"
#include "features/search/models/domain_search_results.h"

#include <vector>

namespace velmora::domain_search {

namespace AttachmentConverter {
/// The attachment of one hit; a kind the domain search does not make fails with
/// "Unknown search result type: <kind>".
Result<AgentAttachmentRef> searchResultToAttachment(const SearchResult &hit);
/// The attachments of the hits, in order; fails at the first unknown kind.
Result<std::vector<AgentAttachmentRef>> searchResultsToAttachments(const SearchResultList &hits);
} // namespace AttachmentConverter

} // namespace velmora::domain_search
