#pragma once

#include "core/foundation/types/result.h"
#include "stores/database/devices/device.h"
#include "stores/training/model/training_session.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace velmora {

/// Namespace of the activity extension that carries speed, run cadence and power.
inline constexpr char16_t kTcxActivityExtensionNs[]
    = u"http://www.garmin.com/xmlschemas/ActivityExtension/v2";

/// Most elements a TCX file may hold. A file at the size cap with every trackpoint's figures
/// has under three million; far more is no recording, and is refused before it is read on.
inline constexpr qsizetype kMaxXmlElements = 4'000'000;

/// Longest text read from one element or attribute (a figure, a time, a name): a longer one is
/// no value the file's maker wrote.
inline constexpr qsizetype kMaxTcxValueChars = 4096;

/// Turns a TCX (version 2) document into one training session with one sub-session. Read as a
/// stream: what it holds is the laps and samples it gives, whatever the document's size. Gives
/// nothing when the root or "Activities" is missing; fails on malformed content, on a document
/// type declaration and on input over kMaxXmlChars characters, kMaxXmlElements elements,
/// kMaxXmlDepth levels or kMaxTcxValueChars in a value it reads (kind "xmlTooLarge"). The bytes are
/// UTF-8 whatever the document declares. Speeds come out in km/h. Pure.
Result<std::optional<TrainingSession>> parseTcxBytes(const QByteArray &utf8);
/// The same over text.
Result<std::optional<TrainingSession>> parseTcx(const QString &text);

/// "polar", "garmin" or "unknown" from the author and creator names.
QString parseManufacturer(const QString &authorName, const QString &creatorName);

} // namespace velmora
