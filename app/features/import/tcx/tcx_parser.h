#pragma once

#include "core/foundation/types/result.h"
#include "stores/database/devices/device.h"
#include "stores/training/model/training_session.h"

#include <QString>
#include <optional>

namespace velmora {

struct XmlElement;

/// Namespace of the activity extension that carries speed, run cadence and power.
inline constexpr char16_t kTcxActivityExtensionNs[]
    = u"http://www.garmin.com/xmlschemas/ActivityExtension/v2";

/// Turns the text of a TCX (version 2) file into one training session with one sub-session.
/// Gives nothing when the root or "Activities" is missing; fails on malformed content, on a
/// document type declaration and on oversized input. Speeds come out in km/h. Pure.
Result<std::optional<TrainingSession>> parseTcx(const QString &text);

/// The recording device named by the document's creator and author.
Device parseDevice(const XmlElement &root);

/// "polar", "garmin" or "unknown" from the author and creator names.
QString parseManufacturer(const QString &authorName, const QString &creatorName);

} // namespace velmora
