/*
 * Converts between the text form of a variable, "type.metric" with optional rollup and lookback
 * suffixes, and its fields. fromString cuts each suffix out of the text before it splits the rest
 * at the dot, and toString writes them back in one fixed order.
 */
#include "query/engine/velmora_variable_string.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace velmora {

namespace {

Failure formatError(QString message)
{
    return Failure(std::move(message), FailureKind::format);
}

const QStringList &variableDomains()
{
    static const QStringList domains {QStringLiteral("training"), QStringLiteral("sleep"),
        QStringLiteral("activity"), QStringLiteral("stress"), QStringLiteral("sensing"),
        QStringLiteral("custom")};
    return domains;
}

} // namespace

Result<VelmoraVariableString> VelmoraVariableString::fromString(const QString &text)
{
    static const QRegularExpression rollupPattern(
        QStringLiteral("\\.rollup\\((\\w+),\\s*(\\w+)\\)"));
    static const QRegularExpression lookbackPattern(QStringLiteral("\\.lookback\\((\\d+)\\)"));
    VelmoraVariableString out;
    QString rest = text;

    if (const auto m = rollupPattern.match(rest); m.hasMatch()) {
        // The type is resolved first, so a text with both parts wrong names the type.
        const QString typeName = m.captured(1);
        // Walks the enumerators by number, which relies on `sum` being the last one; a type placed
        // after it would be rejected as invalid.
        for (int i = 0; i <= int(RollupType::sum) && !out.rollupType; ++i)
            if (rollupTypeName(RollupType(i)) == typeName)
                out.rollupType = RollupType(i);
        if (!out.rollupType)
            return formatError(QStringLiteral("Invalid rollup type: ") + typeName);
        const QString frameText = m.captured(2);
        // The same walk, with `year` as the last timeframe.
        for (int i = 0; i <= int(RollupTimeframe::year) && !out.rollupTimeframe; ++i)
            if (rollupTimeframeText(RollupTimeframe(i)) == frameText)
                out.rollupTimeframe = RollupTimeframe(i);
        if (!out.rollupTimeframe)
            return formatError(QStringLiteral("Invalid rollup timeframe: ") + frameText);
        rest.remove(m.capturedStart(0), m.capturedLength(0));
    }
    // Searched in what the rollup left over, so the two suffixes may come in either order.
    if (const auto m = lookbackPattern.match(rest); m.hasMatch()) {
        bool ok = false;
        const int64_t days = m.captured(1).toLongLong(&ok);
        // The pattern admits digits only, so this catches numbers too large for 64 bits.
        if (!ok)
            return formatError(QStringLiteral("Invalid lookback days: ") + m.captured(1));
        out.lookbackDays = days;
        rest.remove(m.capturedStart(0), m.capturedLength(0));
    }
    const QStringList parts = rest.split(QLatin1Char('.'));
    // Only the first suffix of a kind is removed, so "sleep.score.lookback(7).lookback(8)" still
    // has three parts here and fails.
    if (parts.size() != 2)
        return formatError(QStringLiteral(
            "Invalid variable string format. Expected \"type.metric\" (2-part format only)"));
    if (!variableDomains().contains(parts[0]))
        return formatError(QStringLiteral("Invalid variable string format. Expected valid domain "
                                          "\"type.metric\" where type is one of: ")
            + variableDomains().join(QStringLiteral(", ")));
    out.type = parts[0];
    out.metric = parts[1];
    return out;
}

QString VelmoraVariableString::toString() const
{
    QString out = type + QLatin1Char('.') + metric;
    // Needs both halves; fromString sets both or neither.
    if (rollupType && rollupTimeframe)
        out += QStringLiteral(".rollup(%1, %2)")
                   .arg(rollupTypeName(*rollupType), rollupTimeframeText(*rollupTimeframe));
    // Tests presence, not the number, so a lookback of 0 is written too.
    if (lookbackDays)
        out += QStringLiteral(".lookback(%1)").arg(*lookbackDays);
    return out;
}

size_t VelmoraVariableString::hash() const
{
    // Adding 1 sets a present value whose hash is 0 apart from an absent one. Since XOR ignores
    // order, different variables can share a hash, and equality still needs the fields.
    auto optHash = [](const auto &v) { return v ? qHash(int64_t(*v)) + 1 : size_t(0); };
    return qHash(type) ^ qHash(metric) ^ optHash(rollupType) ^ optHash(rollupTimeframe)
        ^ optHash(lookbackDays);
}

} // namespace velmora
