#pragma once

#include "core/foundation/types/value.h"

#include <QString>

namespace velmora {

/// The kinds of files in a Polar account export.
enum class PolarHistoryFileType {
    activity,
    trainingSession,
    hr247,
    sleepResult,
    sleepScore,
    ppiSamples,
    nightlyRecovery,
    unknown
};

/// The kind of a Polar export file by its name, case-sensitive (the drivers pass the last
/// "/"-separated segment).
namespace PolarHistoryFiles {
PolarHistoryFileType getFileType(const QString &fileName);
} // namespace PolarHistoryFiles

/// Routines that the Polar parsers share.
namespace PolarHistoryDataParser {

/// The lower-case UUID before a final ".json" when the file name ends so; otherwise the name's
/// text before its first ".".
QString extractIdFromFilePath(const QString &path);

/// A decoded JSON value read leniently as a real: numbers as they are, texts parsed; 0.0 for
/// null, anything else, text that is no number, NaN and infinities. Never fails.
double parseNumeric(const Value &value);

} // namespace PolarHistoryDataParser

} // namespace velmora
