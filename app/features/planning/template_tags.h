#pragma once

#include "core/foundation/types/result.h"
#include "models/tags/tag_rows.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace velmora {

class DatabaseExecutor;

/// The template's tags joined with their tag types.
Result<std::vector<TemplateTagWithAbstractTag>> getTemplateTagsWithColors(
    DatabaseExecutor &db, const QString &templateId);
/// In one transaction: the tag type whose code or custom name is the name (any case), made
/// when there is none, attached to the template. Answers the tag type's id; fails, changing
/// nothing, when more than one type has that name.
Result<QString> createAndAddTemplateTag(
    DatabaseExecutor &db, const QString &templateId, const QString &name, const QString &colorHex);
/// One of eight colour texts for a new tag, chosen by the time in milliseconds.
QString getDefaultTagColor(int64_t nowMilliseconds);

} // namespace velmora
