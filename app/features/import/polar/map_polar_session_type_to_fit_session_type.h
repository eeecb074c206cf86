#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

namespace velmora {

/// Sport identifier of a Polar data export ("road_running") -> Polar sport name ("road running").
/// Built on first use, never changed; keys are compared exactly.
const QHash<QString, QString> &exerciseToSportMap();

/// Polar sport name ("road running") -> FIT sport name ("running"). Every value of
/// exerciseToSportMap is a key here, so an export sport never falls through to "generic".
const QHash<QString, QString> &sportToFitMap();

/// The FIT sport of an export sport identifier: lower-cased, looked up in both tables in turn;
/// "generic" when either lookup finds nothing.
QString fitSportForPolarExercise(QStringView exerciseSport);

} // namespace velmora
