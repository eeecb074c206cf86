#pragma once

#include "models/widget_models/velmora_filter.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

/// The one-line form of a filter, "field operator values": its check, its parser and its
/// printer. Patterns are ASCII-only (\d is 0-9, \w the ASCII word characters); the operators
/// that can be typed are "=", "!=", "<" and ">".

/// True when text is a filter line the editor may add: a dotted field, one operator and a value
/// part of at least two characters, none of its comma-separated parts blank.
bool isValidFilter(const QString &text);

/// The pieces of text around every typed operator ("<=" splits into three).
QStringList splitAtFilterOperators(const QString &text);
/// True when text holds one of "=", "!=", "<", ">".
bool containsFilterOperator(const QString &text);

/// The filter of a line, or none when it does not split into exactly two pieces around a known
/// operator. The field, the operator and each value are trimmed; blanks inside a value stay
/// ("Trail Run"). "=" and "!=" take a comma-separated list (empty items dropped), "<" and ">"
/// the whole rest as one value. An empty id gets a new time-based one.
std::optional<VelmoraFilter> parseFilterLine(const QString &text, const QString &id = {});

/// The line a filter is edited as: "metric symbol value"; "=" and "!=" with two or more values
/// join them with "," and no blanks, anything else shows its first value only.
QString printFilterLine(const VelmoraFilter &filter);

/// True when text reads as a decimal number (sign, fraction and exponent allowed, blanks
/// around it too).
bool isDecimalNumber(const QString &text);
/// The ordered comparisons' value rule: a decimal number, or day, month and a four-digit year
/// separated by dots or hyphens ("31.02.2024" counts; the date overflows).
bool isNumberOrDate(const QString &text);

/// The value part replaced by value: the text before the first operator, trimmed, the operator
/// (with a blank on each side when the text had one just before or after it) and value. A text
/// without an operator comes back unchanged.
QString replaceValueInFilter(const QString &text, const QString &value);

} // namespace velmora
