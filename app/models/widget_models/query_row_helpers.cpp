/*
 * Picks dates, values, id columns and tags out of loosely named query rows, and does the week
 * arithmetic for them. Lookups try fixed names or name fragments in a set order, so the first
 * match decides the result. Errors raised while reading a date become a Failure through
 * catchModelError. The week functions work on calendar days and return local midnights, with
 * getMondayOfIsoWeek as the base of the reference-year shift.
 */
#include "models/widget_models/query_row_helpers.h"

#include "models/widget_models/iso_date_text.h"
#include "models/widget_models/model_error.h"

namespace velmora {

namespace {
// Throws when out of range, so it must be called under catchModelError, as the date lookup does.
std::optional<DateTime> epochMillis(int64_t ms)
{
    if (ms > kMaxEpochMs || ms < -kMaxEpochMs)
        throw ModelError(FailureKind::range, QStringLiteral("Invalid time value: %1").arg(ms));
    return DateTime::fromMillisecondsSinceEpoch(ms, false);
}
} // namespace

Result<std::optional<DateTime>> getSuitableDateTimeFromDataPoint(const ValueMap &row)
{
    return catchModelError([&]() -> std::optional<DateTime> {
        // These exact names come first, and an unreadable text under one of them fails the row.
        // Null or another unsuitable kind moves on: {"time": null, "date": "2024-03-05"} is read
        // from "date".
        for (const char16_t *name : {u"time", u"week", u"month", u"date"}) {
            const auto found = row.find(QStringView(name));
            if (found == row.end())
                continue;
            const Value &v = found->second;
            if (v.isString()) {
                if (auto parsed = parseIsoDateTimeRollingOver(v.toString()))
                    return parsed;
                throw ModelError(
                    FailureKind::format, QStringLiteral("Invalid date format: ") + v.toString());
            }
            if (v.isInt())
                return epochMillis(v.toInt());
            if (v.isDateTime())
                return v.toDateTime();
        }
        for (const auto &[key, v] : row) {
            for (const char *name : {"date", "start_time", "time", "created_at", "timestamp"}) {
                // The character before the suffix must be a dot. "sleep.start_time" is refused for
                // "time", where that character is an underscore, but accepted for "start_time".
                // The size comparison comes first so that an exact match never indexes before the
                // start of the key.
                const QLatin1String candidate(name);
                // The name itself or a prefixed one ("sleep.start_time").
                if (!key.endsWith(candidate)
                    || (key.size() != candidate.size()
                        && key[key.size() - candidate.size() - 1] != u'.'))
                    continue;
                if (v.isString()) {
                    if (auto parsed = parseIsoDateTimeRollingOver(v.toString()))
                        return parsed;
                } else if (v.isInt()) {
                    // Unlike an unreadable text, an integer out of range still fails the whole
                    // lookup here.
                    return epochMillis(v.toInt());
                } else if (v.isDateTime()) {
                    return v.toDateTime();
                }
            }
        }
        return std::nullopt;
    });
}

Result<std::optional<Value>> findValueFromMap(
    const ValueMap &row, QStringView keyFragment, Value::Type wanted)
{
    const QString fragment = keyFragment.toString().toLower();
    for (const auto &[key, v] : row) {
        if (!key.toLower().contains(fragment))
            continue;
        if (wanted == Value::Type::String)
            return std::optional<Value>(v.isString() ? v : Value(v.toDisplayString()));
        // The search stops at the first matching key even if its kind is wrong; later keys are not
        // tried. Kinds must be identical, so an integer does not satisfy a wish for a real.
        if (v.type() != wanted)
            return Failure(
                QStringLiteral("\"%1\" holds a value of another kind").arg(key), FailureKind::type);
        return std::optional<Value>(v);
    }
    // No matching key is a success holding nothing, not a failure.
    return std::optional<Value>();
}

QString getIdKey(const ValueMap &row)
{
    auto firstContaining = [&row](QLatin1String part) -> std::optional<QString> {
        for (const auto &entry : row)
            if (entry.first.toLower().contains(part))
                return entry.first;
        return std::nullopt;
    };
    // Training rows prefer a key containing "training.id", which an earlier column containing "id"
    // would otherwise hide.
    if (row.value(u"domainType") == Value("training"))
        if (auto key = firstContaining(QLatin1String("training.id")))
            return *key;
    // Falls back to "id" even if the row has no such column, so the returned key may be absent.
    return firstContaining(QLatin1String("id")).value_or(QStringLiteral("id"));
}

std::optional<uint32_t> parseHexArgb(const QString &digits)
{
    // Plain hex digits only: the number parser would take a "0X" prefix the writers never meant.
    if (digits.isEmpty() || digits.size() > 16)
        return std::nullopt;
    for (QChar c : digits)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))))
            return std::nullopt;
    // At most 16 hex digits fit 64 bits, so this cannot overflow. Only the low 32 bits are kept:
    // "12FF0000FF" gives 0xFF0000FF.
    const quint64 number = digits.toULongLong(nullptr, 16);
    uint32_t argb = uint32_t(number & 0xFFFFFFFFu);
    // Six digits carry no alpha, so it is filled in: "2196F3" becomes 0xFF2196F3.
    if (digits.size() == 6)
        argb |= 0xFF000000u;
    return argb;
}

namespace {

void addTag(std::vector<std::pair<QString, uint32_t>> &tags, const QString &name, uint32_t argb)
{
    for (const auto &tag : tags)
        if (tag.first == name)
            return;
    tags.emplace_back(name, argb);
}

std::optional<QString> tagObjectName(const ValueMap &tag)
{
    for (const char *key : {"customName", "abstractTagId", "tagTypeCode"}) {
        const Value &v = tag.value(QString::fromLatin1(key));
        if (v.isNull())
            continue;
        if (!v.isString())
            return std::nullopt; // an unreadable element is skipped
        // An empty customName yields to the next key, while an empty text under the other two is
        // accepted as the name.
        if (!v.toString().isEmpty() || QLatin1String(key) != QLatin1String("customName"))
            return v.toString();
    }
    return std::nullopt;
}

// Tests presence, not content: a null under the first key is returned and hides the later ones.
// The pointer refers into row and lasts only as long as that entry.
const Value *firstPresent(const ValueMap &row, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        auto it = row.find(QString::fromLatin1(key));
        if (it != row.end())
            return &it->second;
    }
    return nullptr;
}
} // namespace

Result<std::vector<std::pair<QString, uint32_t>>> getUniqueTags(const std::vector<ValueMap> &rows)
{
    std::vector<std::pair<QString, uint32_t>> tags;
    for (const ValueMap &row : rows) {
        const Value &objects = row.value(u"_tagObjects");
        if (!objects.isNull() && !objects.isList())
            return Failure(QStringLiteral("\"_tagObjects\" must hold a list"), FailureKind::type);
        for (const Value &element : objects.toList()) {
            if (!element.isMap())
                continue;
            const ValueMap &tag = element.toMap();
            const std::optional<QString> name = tagObjectName(tag);
            if (!name)
                continue;
            const Value &color = tag.value(u"color");
            if (!color.isNull() && !color.isString())
                continue;
            uint32_t argb = kDefaultTagColorArgb;
            if (color.isString()) {
                QString digits = color.toString();
                digits.remove(QStringLiteral("0x")).remove(QStringLiteral("0X"));
                argb = parseHexArgb(digits).value_or(kDefaultTagColorArgb);
            }
            addTag(tags, *name, argb);
        }

        // The flat columns are read after the row's tag objects, so for a shared name the object's
        // colour stands.
        const Value *name
            = firstPresent(row, {"tag.tag", "tag.abstractTagId", "tag.abstract_tag_id"});
        if (!name || name->isNull())
            continue;
        const Value *color = firstPresent(row, {"tag.color", "tag.tagColor", "tag.tag_color"});
        uint32_t argb = kDefaultTagColorArgb;
        if (color && !color->isNull()) {
            // Only the lower-case prefix is removed here, as the flat columns were written.
            QString digits = color->toDisplayString();
            digits.remove(QStringLiteral("0x"));
            argb = parseHexArgb(digits).value_or(kDefaultTagColorArgb);
        }
        addTag(tags, name->toDisplayString(), argb);
    }
    return tags;
}

DateTime weekOnly(const DateTime &date)
{
    // The day may drop to zero or below, which rolledOverDate carries into the previous month. For
    // Wednesday 1 May 2024 it is 1 - 3 + 1 = -1, giving Monday 29 April.
    const QDate day = date.date();
    return DateTime::fromLocalDate(
        rolledOverDate(day.year(), day.month(), day.day() - date.weekday() + 1));
}

DateTime getMondayOfIsoWeek(int week, int year)
{
    // 4 January always lies in ISO week 1, so its Monday starts the count. For week 10 of 2024
    // that is 1 January plus 63 days, 4 March.
    const QDate january4(year, 1, 4);
    const QDate monday = january4.addDays(1 - january4.dayOfWeek()).addDays(qint64(week - 1) * 7);
    return DateTime::fromLocalDate(monday);
}

std::pair<int, int> getIsoWeekAndYear(const DateTime &date)
{
    int year = 0;
    // The year comes from weekNumber, as it can differ from the calendar year: 30 December 2024 is
    // in week 1 of 2025.
    const int week = date.date().weekNumber(&year);
    return {week, year};
}

DateTime normalizeWeekToReferenceYear(const DateTime &date, int referenceYear)
{
    // Week 53 in a reference year of 52 weeks lands on the first week of the next: for 2023 it
    // gives 1 January 2024.
    return getMondayOfIsoWeek(getIsoWeekAndYear(date).first, referenceYear);
}

} // namespace velmora
