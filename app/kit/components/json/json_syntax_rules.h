// Colouring rules of the JSON view: pure functions, tested without a window.
#pragma once

#include "core/foundation/types/value.h"

#include <QColor>
#include <QString>

#include <vector>

namespace velmora {

enum class JsonTokenKind { plain, key, string, number, boolean, null };

/// One coloured piece of the text: [start, start + length).
struct JsonSpan
{
    int start = 0;
    int length = 0;
    JsonTokenKind kind = JsonTokenKind::plain;
    bool operator==(const JsonSpan &) const = default;
};

/// Cuts text into pieces that cover it whole, in order: strings (an object key when a ":"
/// follows after blanks), plain numbers (no sign, no exponent), true/false, null; structural
/// characters, blanks and anything unmatched are plain.
std::vector<JsonSpan> parseJsonToSpans(const QString &text);

/// The colour of a kind; plain takes the theme's on-surface colour.
QColor jsonTokenColor(JsonTokenKind kind, const QColor &onSurface);

/// What the view shows: text that decodes as JSON is indented by two spaces, other text stays
/// as it is; a structured value is encoded with the same indent. highlighted is false for the
/// fallback text (a value with a date-time, which has no JSON form of its own: written as
/// ISO-8601 and shown uncoloured).
struct JsonViewText
{
    QString text;
    bool highlighted = true;
};
JsonViewText jsonViewText(const QString &data);
JsonViewText jsonViewText(const Value &data);

} // namespace velmora
