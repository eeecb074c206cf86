#pragma once

#include "core/foundation/types/value.h"
#include "models/tags/tag_rows.h"

#include <QString>

namespace velmora {

/// "SELECT … FROM tags t INNER JOIN abstract_tags a …" with the columns typedTagFromRow reads.
QString typedTagSelectSql();
TypedTag typedTagFromRow(const ValueMap &row);
/// A row of abstract_tags selected with "SELECT *".
AbstractTag abstractTagFromRow(const ValueMap &row);
DateTime storedDateTime(const Value &stored);

} // namespace velmora
