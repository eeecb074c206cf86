#pragma once

#include "core/foundation/types/result.h"
#include "stores/database/devices/device.h"
#include "stores/training/model/training_session.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace velmora {

class FileIdMessage;

/// Lap and session messages one file may hold: a lap a minute for a week is some ten thousand.
/// The sessions of a file are the sport segments of one activity; a swimrun has some fifty, and
/// a file of more holds separate activities, which would be read as one of days.
inline constexpr int64_t kMaxFitLaps = 10'000;
inline constexpr int64_t kMaxFitSessions = 100;

/// What one read cost, in the counts its speed rests on.
struct FitReadCounts
{
    int64_t walks = 0; // passes over the file's bytes
    int64_t messagesDecoded = 0; // data messages decoded, of every kind, over all walks
};

/// What a read met that the user is told of, beside the session it gives.
struct FitReadNotes
{
    /// Laps that no sub-session's own span took (one that starts before its sub-session, as a
    /// multisport watch writes a leg started early): each went to the sub-session it overlaps
    /// most (else the nearest), whose span was widened to hold it, so no lap or record is lost.
    int lapsOutsideTheirSessions = 0;
    /// Whole FIT files chained after the first one; only the first is read. `chainedDamaged` of
    /// them (the first damaged one ends the count) fail their own decoding.
    int chainedFiles = 0;
    int chainedDamaged = 0;
    /// What a file that gave no session holds instead of an activity.
    enum class Holds { activity, workout, nothing };
    Holds holds = Holds::activity;
};

/// Turns the bytes of a FIT activity file into one training session. Gives nothing for a file
/// without file-id message or of a type other than activity or workout; fails on any other
/// defect, and with kind `fitTooLarge` beyond the decoder's bounds, kMaxFitRecordMessages
/// records, kMaxFitSamples samples, kMaxFitLaps laps or kMaxFitSessions sessions, as soon as
/// the walk passes them. The file is walked twice in place: once over its record headers,
/// decoding only the messages that shape the session and sizing each lap's series from the
/// records' definitions, then once decoding each record; records are never kept, only the
/// samples they give. Pure: keeps nothing between calls and runs on any thread. `counts`, where
/// given, is what the read cost (when it failed, up to the failure); `notes`, what the user is to
/// be told. A workout file, and an activity file without any session, lap or record, give
/// nothing and say so in `notes`.
Result<std::optional<TrainingSession>> parseFit(const QByteArray &bytes,
    const std::optional<QString> &idFromIntegration = std::nullopt,
    const std::optional<QString> &integration = std::nullopt, FitReadCounts *counts = nullptr,
    FitReadNotes *notes = nullptr);

/// parseFit with the bytes alone, for handing to a background worker.
Result<std::optional<TrainingSession>> parseFitBytes(const QByteArray &bytes);

/// Activity (4) and workout (5) files are accepted.
bool isValidFile(std::optional<int64_t> fileType);

/// The recording device of the file's first file-id message; "unknown" for a maker or product
/// the profile does not list.
Device parseDevice(const std::optional<FileIdMessage> &fileId);

/// "GarminProduct.<name>" for a Garmin product number the profile lists, else "unknown".
QString parseProductName(std::optional<int64_t> product, std::optional<int64_t> manufacturer);

/// The session id from the file-id message; when the file has no time_created the first
/// sub-session's start stands in for it.
std::optional<QString> createIdFromFileIdMessage(
    const std::optional<FileIdMessage> &fileId, const std::vector<TrainingSubSession> &subSessions);

} // namespace velmora
