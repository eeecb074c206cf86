#pragma once

#include "core/foundation/types/result.h"
#include "models/tags/tag_rows.h"

#include <QStringList>

#include <vector>

namespace velmora {

class DatabaseExecutor;

/// Writes the row "<templateId>_<abstractTagId>" dated now.
VoidResult addTemplateTag(
    DatabaseExecutor &db, const QString &templateId, const QString &abstractTagId);
VoidResult removeTemplateTag(
    DatabaseExecutor &db, const QString &templateId, const QString &abstractTagId);
VoidResult removeAllTemplateTagsForTemplate(DatabaseExecutor &db, const QString &templateId);
/// Replaces the template's tags by these types, in one transaction.
VoidResult setTemplateTags(
    DatabaseExecutor &db, const QString &templateId, const QStringList &abstractTagIds);
/// The template's tags joined with their types.
Result<std::vector<TemplateTagWithAbstractTag>> getTemplateTagsWithAbstractTag(
    DatabaseExecutor &db, const QString &templateId);

} // namespace velmora
