/*
 * Sorts export files into kinds by markers in their names and gives the parsers two lenient
 * helpers. None of the routines keeps state between calls or reports a failure: a name without a
 * known marker, a path without a UUID and a value that is no number each have a fallback result.
 */
#include "features/integrations/polar/history_file_parsing/polar_history_file_type.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace velmora {

PolarHistoryFileType PolarHistoryFiles::getFileType(const QString &name)
{
    // The first marker found decides, so a name holding two of them takes the kind tested earlier.
    const auto has = [&](const char *part) { return name.contains(QLatin1String(part)); };
    if (has("activity-"))
        return PolarHistoryFileType::activity;
    if (has("training-session-"))
        return PolarHistoryFileType::trainingSession;
    if (has("247ohr_"))
        return PolarHistoryFileType::hr247;
    if (has("sleep_result"))
        return PolarHistoryFileType::sleepResult;
    if (has("sleep_score"))
        return PolarHistoryFileType::sleepScore;
    if (has("ppi_samples") || has("ppi-samples"))
        return PolarHistoryFileType::ppiSamples;
    if (has("nightly_recovery") || has("nightly-recovery"))
        return PolarHistoryFileType::nightlyRecovery;
    return PolarHistoryFileType::unknown;
}

namespace PolarHistoryDataParser {

QString extractIdFromFilePath(const QString &path)
{
    // Built once and reused. Only lower-case hex digits match, so a name with an upper-case UUID
    // falls through to the text before its first dot.
    static const QRegularExpression uuidAtEnd(
        QStringLiteral("([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})\\.json$"));
    // A missing separator gives -1, so the larger index is the last separator of either style.
    const qsizetype slash
        = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString segment = slash < 0 ? path : path.mid(slash + 1);
    const auto match = uuidAtEnd.match(segment);
    if (match.hasMatch())
        return match.captured(1);
    const qsizetype dot = segment.indexOf(QLatin1Char('.'));
    return dot < 0 ? segment : segment.left(dot);
}

double parseNumeric(const Value &value)
{
    double number = 0.0;
    if (value.isNumber()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return 0.0;
    } else {
        return 0.0;
    }
    // A text such as "inf" or "nan" converts without an error, so finiteness is checked after both
    // branches.
    return std::isfinite(number) ? number : 0.0;
}

} // namespace PolarHistoryDataParser

} // namespace velmora
