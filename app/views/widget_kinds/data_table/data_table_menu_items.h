// The dashboard widget kinds: the query value, progress bar, note and data table controllers and
// their state holders, the query scope of a widget, and the kinds' bodies and editors.
#pragma once

#include "core/foundation/types/value.h"
#include "kit/ui_kit/velmora_widgets/data_table/velmora_data_table.h"
#include "stores/samples/domain_type.h"
#include "views/tags/tag_screen_rules.h"

#include <functional>

namespace velmora {

struct AbstractTag;
struct TagModel;

/// What the row menu reaches outside itself.
struct DataTableMenuServices
{
    TagScreenServices tags;
    /// Whether the window is narrow (below 850 px); none: the context's window decides.
    std::function<bool(QWidget *)> isNarrow;
    /// The label of the similar-sessions entry in the active language.
    std::function<QString()> findSimilarLabel;
    /// "Show details" of a training row; none: the entry is left out.
    std::function<void(const QString &sessionId)> openSessionDetails;
    /// The common menu of a day for a dated row of another table; answers once on the
    /// interface thread. None: such a row gets no entries.
    std::function<void(QWidget *context, const DateTime &date,
        std::function<void(std::vector<VelmoraMenuItem>)> done)>
        dateMenuItems;
};

/// The labels the row menu uses for one language ("fi" or any other for English).
QString dataTableFindSimilarLabel(const QString &language);

/// The menu of a training row from its loaded tags and the tag types: "Show details" first, then
/// similar sessions, tagging, tag removal and (with onDelete) removal of the session.
std::vector<VelmoraMenuItem> buildTrainingRowMenuItems(QWidget *context, const ValueMap &row,
    const QString &sessionId, const std::vector<TagModel> &sessionTags,
    const std::vector<AbstractTag> &tagTypes, bool narrow, const DataTableMenuServices &services,
    std::function<void(const ValueMap &)> onTagsChanged,
    std::function<void(const ValueMap &)> onDelete);

/// The row menu of a dashboard table: for a training row with an id the entries above, its tags
/// loaded off the interface thread; a dated row of another table gets the common menu of its
/// day. An entry with nothing to open is left out, so a training row without id, or another row
/// without a date, gets none. done runs once with the items, or with a failure when the tags
/// could not be loaded.
void getDataTableMenuItems(QWidget *context, const ValueMap &row, DomainType domainType,
    DataTableMenuServices services, std::function<void(const ValueMap &)> onTagsChanged,
    DataTableMenuDone done, std::function<void(const ValueMap &)> onDelete = {});

} // namespace velmora
