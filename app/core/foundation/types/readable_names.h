#pragma once

#include <QString>

namespace velmora {

/// The name a person reads for a stored sport type ("running", "RUNNING", "road_biking", "BIKE"):
/// the catalogue's name of a known sport in the interface's language, else the words of the
/// type with only the first letter upper-cased ("stand_up_paddleboarding" reads "Stand up
/// paddleboarding"). Empty stays empty.
QString sportDisplayName(const QString &sportType);

/// A stored sport type where a text puts it as it is (a window's title, a proposed name): the
/// type itself in English, the catalogue's name of the sport in Finnish ("cycling" reads
/// "cycling" and "Pyöräily").
QString sportTypeInText(const QString &sportType);

/// The name a person reads for a stored source key ("garmin" reads "Garmin Connect",
/// "apple_health" "Apple Health", "unknown" or an empty key "Unknown").
QString sourceDisplayName(const QString &key);

/// A stored identifier as words: separators become spaces and only the first letter is upper
/// case ("hr_average" reads "Hr average"; "GarminProduct.edge1040" keeps its last part).
QString identifierAsWords(const QString &identifier);

} // namespace velmora
