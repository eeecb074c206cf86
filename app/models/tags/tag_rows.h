#pragma once

#include "core/foundation/types/date_time.h"

#include <QString>

#include <optional>

namespace velmora {

/// One stored tag type (a row of abstract_tags).
struct AbstractTag
{
    QString id;
    QString tagTypeCode;
    std::optional<QString> customName;
    QString integration;
    QString color;

    /// The custom name when present, else the tag type code.
    QString displayName() const { return customName ? *customName : tagTypeCode; }
    bool operator==(const AbstractTag &) const = default;
};

/// One stored typed tag (a row of tags): a tag type on a period, on days or on a session.
struct Tag
{
    QString id;
    QString abstractTagId;
    DateTime startTime;
    DateTime endTime;
    DateTime startDay;
    DateTime endDay;
    std::optional<QString> sessionId;
    std::optional<QString> comment;
    QString integration;

    bool operator==(const Tag &) const = default;
};

/// One stored template tag (a row of template_tags).
struct TemplateTag
{
    QString id;
    QString templateId;
    QString abstractTagId;
    DateTime createdDate;

    bool operator==(const TemplateTag &) const = default;
};

/// A typed tag with its tag type row.
struct TypedTag
{
    Tag tag;
    AbstractTag abstractTag;

    const QString &color() const { return abstractTag.color; }
    bool operator==(const TypedTag &) const = default;
};

/// The tag type of one template tag; the template tag row itself is not kept.
struct TemplateTagWithAbstractTag
{
    AbstractTag abstractTag;

    const QString &color() const { return abstractTag.color; }
    QString displayName() const { return abstractTag.displayName(); }
};

} // namespace velmora
