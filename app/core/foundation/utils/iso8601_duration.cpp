#include "core/foundation/utils/iso8601_duration.h"

#include <cstdint>
#include <limits>

namespace velmora {

namespace {

constexpr int64_t kMsPerSecond = 1000;
constexpr int64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr int64_t kMsPerHour = 60 * kMsPerMinute;
constexpr int64_t kMsPerDay = 24 * kMsPerHour;
constexpr int64_t kMsPerWeek = 7 * kMsPerDay;
// Keeps the microsecond result inside int64 with room to spare.
constexpr int64_t kMaxMs = std::numeric_limits<int64_t>::max() / 1000 / 2;

Failure formatError(QStringView text, const QString &why)
{
    return Failure(
        QStringLiteral("Invalid ISO-8601 duration \"%1\": %2").arg(text.left(40).toString(), why),
        FailureKind::format);
}

// Fraction digits beyond these cannot move a millisecond of any unit here.
constexpr int kMaxFractionDigits = 18;

struct Component
{
    int64_t whole = 0;
    // The fraction as numerator / 10^fractionDigits, kept exact so "0.0005S" rounds up.
    int64_t fractionNumerator = 0;
    int fractionDigits = 0;
    bool hasFraction = false;
    QChar designator;
};

// Reads "<digits>[(.|,)<digits>]<letter>" at pos; false when the text there is not a component.
bool readComponent(QStringView text, qsizetype &pos, Component &out, QString &why)
{
    const qsizetype begin = pos;
    int64_t whole = 0;
    while (pos < text.size() && text[pos].isDigit() && text[pos].unicode() < 128) {
        const int digit = text[pos].unicode() - '0';
        if (whole > (kMaxMs - digit) / 10) {
            why = QStringLiteral("number too large");
            return false;
        }
        whole = whole * 10 + digit;
        ++pos;
    }
    if (pos == begin) {
        why = QStringLiteral("a number is expected");
        return false;
    }
    out = Component {whole, 0, 0, false, {}};
    if (pos < text.size() && (text[pos] == QLatin1Char('.') || text[pos] == QLatin1Char(','))) {
        ++pos;
        const qsizetype fractionBegin = pos;
        while (pos < text.size() && text[pos].isDigit() && text[pos].unicode() < 128) {
            if (out.fractionDigits < kMaxFractionDigits) {
                out.fractionNumerator = out.fractionNumerator * 10 + (text[pos].unicode() - '0');
                ++out.fractionDigits;
            }
            ++pos;
        }
        if (pos == fractionBegin) {
            why = QStringLiteral("digits are expected after the decimal sign");
            return false;
        }
        out.hasFraction = true;
    }
    if (pos >= text.size()) {
        why = QStringLiteral("a designator is expected after the number");
        return false;
    }
    out.designator = text[pos++];
    return true;
}

int64_t unitMs(QChar designator, bool timePart)
{
    switch (designator.unicode()) {
    case 'W':
        return timePart ? 0 : kMsPerWeek;
    case 'D':
        return timePart ? 0 : kMsPerDay;
    case 'H':
        return timePart ? kMsPerHour : 0;
    case 'M':
        return timePart ? kMsPerMinute : 0;
    case 'S':
        return timePart ? kMsPerSecond : 0;
    default:
        return 0;
    }
}

// Designators in the order ISO-8601 requires them; a later component must come later here.
int rank(QChar designator, bool timePart)
{
    if (!timePart)
        return designator == QLatin1Char('W') ? 0 : 1;
    switch (designator.unicode()) {
    case 'H':
        return 2;
    case 'M':
        return 3;
    default:
        return 4;
    }
}

} // namespace

Result<Duration> parseIso8601Duration(QStringView text)
{
    if (text.isEmpty())
        return Duration();
    qsizetype pos = 0;
    const bool negative = text.front() == QLatin1Char('-');
    if (negative)
        ++pos;
    if (pos >= text.size() || text[pos] != QLatin1Char('P'))
        return formatError(text, QStringLiteral("it must start with \"P\""));
    ++pos;

    bool timePart = false;
    bool sawComponent = false;
    bool sawFraction = false;
    bool timeHasComponent = false;
    int lastRank = -1;
    int64_t wholeMs = 0;
    int64_t fractionMs = 0;
    while (pos < text.size()) {
        if (text[pos] == QLatin1Char('T')) {
            if (timePart)
                return formatError(text, QStringLiteral("\"T\" appears twice"));
            timePart = true;
            ++pos;
            continue;
        }
        if (sawFraction)
            return formatError(text, QStringLiteral("only the last component may have a fraction"));
        Component c;
        QString why;
        if (!readComponent(text, pos, c, why))
            return formatError(text, why);
        if (!timePart && (c.designator == QLatin1Char('Y') || c.designator == QLatin1Char('M')))
            return formatError(text, QStringLiteral("years and months have no fixed length"));
        const int64_t unit = unitMs(c.designator, timePart);
        if (unit == 0)
            return formatError(
                text, QStringLiteral("unexpected designator \"%1\"").arg(c.designator));
        const int r = rank(c.designator, timePart);
        if (r <= lastRank)
            return formatError(text, QStringLiteral("components are out of order or repeated"));
        lastRank = r;
        if (c.whole > (kMaxMs - wholeMs) / unit)
            return formatError(text, QStringLiteral("number too large"));
        wholeMs += c.whole * unit;
        if (c.hasFraction) {
            // numerator * unit / 10^digits, halves away from zero (the sign is applied last).
            __int128 denominator = 1;
            for (int k = 0; k < c.fractionDigits; ++k)
                denominator *= 10;
            const __int128 scaled = __int128(c.fractionNumerator) * unit;
            fractionMs = int64_t((2 * scaled + denominator) / (2 * denominator));
        }
        sawFraction = c.hasFraction;
        sawComponent = true;
        timeHasComponent = timeHasComponent || timePart;
    }
    if (!sawComponent)
        return formatError(text, QStringLiteral("no component"));
    if (timePart && !timeHasComponent)
        return formatError(text, QStringLiteral("\"T\" is not followed by a time component"));

    if (fractionMs > kMaxMs - wholeMs)
        return formatError(text, QStringLiteral("number too large"));
    const Duration d = Duration::milliseconds(wholeMs + fractionMs);
    return negative ? -d : d;
}

} // namespace velmora
