#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

/// The name a person reads for a stored sport type ("running", "RUNNING", "road_biking", "BIKE"):
/// the catalogue's name of a known sport in the interface's language, else the words of the
/// type with only the first letter upper-cased ("stand_up_paddleboarding" reads "Stand up
/// paddleboarding"). Empty stays empty.
QString sportDisplayName(const QString &sportType);

/// The stored sport types whose name in the interface's language holds the words, in any case
/// ("juoksu" gives "running", "trail_running", ...), or of the sport that one of its stored
/// types names ("ride" gives every cycling type): what a search for a sport's name finds.
QStringList sportTypesNamed(const QString &words);

/// What a filter on the stored type compares for a sport's name: a stored type as typed
/// ("cycling", "road_biking"), a shown name in either language and any case as the English
/// name the stored types are found by ("Pyöräily" gives "Cycling"); nothing for a word that
/// names no known sport.
std::optional<QString> sportTypeOfName(const QString &name);

/// The name a person reads for a stored source key ("garmin" reads "Garmin Connect",
/// "apple_health" "Apple Health", "unknown" or an empty key "Unknown").
QString sourceDisplayName(const QString &key);

/// The name a person reads for a metric key ("training.distance" reads "Distance" and "Matka",
/// "training.distance.average" "Distance (average)", "training.hr_zone_2" "HR zone 2"): the
/// catalogue's name in the interface's language ("training.vo2_max" reads "VO2 max"); a key the
/// catalogue does not name (a user's own metric) reads as the words of its field
/// ("custom.my_ftp" reads "My ftp"). A text that is no metric key is returned as it is.
QString metricDisplayName(const QString &variable);

/// The name a person reads for a stored text value of a metric field ("split_type" "even"
/// reads "Even" and "Tasainen"); a value without a name of its own is returned as it is.
QString metricValueDisplayName(const QString &field, const QString &value);

/// What a catalogue metric without a description of its own holds: its name and the record it
/// is read per ("Resting heart rate, per day"), in English or in the interface's language.
/// Nothing for a key the catalogue does not name.
std::optional<QString> catalogueMetricDescription(const QString &metric, bool english);

/// A stored identifier as words: separators become spaces and only the first letter is upper
/// case ("hr_average" reads "Hr average"; "GarminProduct.edge1040" keeps its last part).
QString identifierAsWords(const QString &identifier);

} // namespace velmora
