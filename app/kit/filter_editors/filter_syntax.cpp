/*
 * Checks, parses, prints and edits filters written as one line of text. Splitting at the operator
 * pattern is the common base: the validity check and the parser both require exactly two pieces.
 * The parser and the printer share one rule for which comparisons take a list, so change that rule
 * for both together.
 */
#include "kit/filter_editors/filter_syntax.h"

#include <QRegularExpression>

namespace velmora {

namespace {

// No UseUnicodePropertiesOption anywhere: \d, \w and \s stay ASCII.
const QRegularExpression &linePattern()
{
    // The value needs a word character at each end, so "hr > 50" matches while "hr > 5" and a
    // trailing comma do not. Compiled once, on first use.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*\w+(?:\.\w+)*\s*(?:=|!=|<|>)\s*[-]?[\w\d][\w\d,\s\.-]*[\w\d]\s*$)"));
    return pattern;
}

const QRegularExpression &operatorPattern()
{
    // At "!" the first alternative fails and "!=" is taken as one operator.
    static const QRegularExpression pattern(QStringLiteral("(=|!=|<|>)"));
    return pattern;
}

const QRegularExpression &numberPattern()
{
    // At least one digit is required: "5.", ".5" and "1e3" match, "." and "1,5" do not.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?\s*$)"));
    return pattern;
}

const QRegularExpression &datePattern()
{
    // Checks the shape only and, unlike the number pattern, allows no blanks around it.
    static const QRegularExpression pattern(QStringLiteral(R"(^\d{1,2}[\.-]\d{1,2}[\.-]\d{4}$)"));
    return pattern;
}

bool isListComparison(QuerableItemFilterComparison comparison)
{
    return comparison == QuerableItemFilterComparison::equal
        || comparison == QuerableItemFilterComparison::notEqual;
}

} // namespace

QStringList splitAtFilterOperators(const QString &text)
{
    // A text without an operator comes back as one piece, and "hr =" as two, the second empty.
    return text.split(operatorPattern());
}

bool containsFilterOperator(const QString &text)
{
    return operatorPattern().match(text).hasMatch();
}

bool isValidFilter(const QString &text)
{
    if (!linePattern().match(text).hasMatch())
        return false;
    const QStringList pieces = splitAtFilterOperators(text);
    if (pieces.size() != 2)
        return false;
    // The pattern lets commas follow each other, so "type = Run,,Ride" is turned down here.
    for (const QString &part : pieces[1].split(QLatin1Char(',')))
        if (part.trimmed().isEmpty())
            return false;
    return true;
}

// Does not apply isValidFilter(): "hr =" gives a filter with an empty value list.
std::optional<VelmoraFilter> parseFilterLine(const QString &text, const QString &id)
{
    const QStringList pieces = splitAtFilterOperators(text);
    if (pieces.size() != 2)
        return std::nullopt;
    const QString field = pieces[0].trimmed();
    // The operator is what lies between the field's piece and the value piece.
    const qsizetype operatorStart = pieces[0].size();
    // For "hr != 150" this is 9 - 3 - 4 = 2, the length of "!=". The pieces must still be
    // untrimmed here, or the blanks would be counted as part of the operator.
    const qsizetype operatorLength = text.size() - pieces[0].size() - pieces[1].size();
    const auto comparison = getQuerableItemFilterComparisonFromString(
        QStringView(text).mid(operatorStart, operatorLength).trimmed());
    if (!comparison)
        return std::nullopt;
    ValueList values;
    const QString rest = pieces[1].trimmed();
    if (isListComparison(*comparison)) {
        for (const QString &item : rest.split(QLatin1Char(','))) {
            const QString value = item.trimmed();
            if (!value.isEmpty())
                values.push_back(Value(value));
        }
    } else {
        values.push_back(Value(rest));
    }
    return VelmoraFilter(field, *comparison, std::move(values), id);
}

QString printFilterLine(const VelmoraFilter &filter)
{
    QString line = filter.metric() + QLatin1Char(' ')
        + getQuerableItemFilterComparisonString(filter.comparison()) + QLatin1Char(' ');
    const ValueList &values = filter.values();
    // Without values the line ends in the blank after the operator.
    if (isListComparison(filter.comparison()) && values.size() >= 2) {
        QStringList texts;
        for (const Value &v : values)
            texts << v.toDisplayString();
        line += texts.join(QLatin1Char(','));
    } else if (!values.empty()) {
        line += values.front().toDisplayString();
    }
    return line;
}

bool isDecimalNumber(const QString &text)
{
    return numberPattern().match(text).hasMatch();
}

bool isNumberOrDate(const QString &text)
{
    return isDecimalNumber(text) || datePattern().match(text).hasMatch();
}

QString replaceValueInFilter(const QString &text, const QString &value)
{
    // Only the first operator counts, and everything after it is replaced, a whole list included:
    // "type = Run,Ri" with "Ride" gives "type = Ride".
    const QRegularExpressionMatch match = operatorPattern().match(text);
    if (!match.hasMatch())
        return text;
    const qsizetype start = match.capturedStart();
    const qsizetype end = match.capturedEnd();
    const bool blankBefore = start > 0 && text.at(start - 1) == QLatin1Char(' ');
    const bool blankAfter = end < text.size() && text.at(end) == QLatin1Char(' ');
    const QString op = match.captured();
    // A blank on one side is enough to get both: "type= Ru" with "Run" gives "type = Run", while
    // "type=Ru" gives "type=Run".
    const QString written = blankBefore || blankAfter ? QStringLiteral(" %1 ").arg(op) : op;
    return text.left(start).trimmed() + written + value;
}

} // namespace velmora
