// Ten years of a user's data for the benchmarks that start the real window over it: sessions with
// their samples, laps and routes, nights with hypnograms, days of activity, stress and heart
// rate, and tags on some sessions, written through the stores' bulk paths into a documents
// folder that start-up opens as the user's own. Made once per folder and scale, then reused.
#pragma once

#include "core/foundation/types/result.h"

#include <QDate>
#include <QString>

#include <cstdint>

namespace velmora {

struct StartupStores;

/// How much of the full set to make: VELMORA_BENCH_TENYEAR_SCALE (0 < scale <= 1, default 1)
/// scales the sessions and the days alike; the 6-hour ride is always there.
struct TenYearScale
{
    int sessions = 10000;
    int days = 3650;

    static TenYearScale fromEnvironment();
};

/// What the folder holds.
struct TenYearDataset
{
    QString documents; // the folder start-up reads as the documents folder
    int sessions = 0;
    int64_t samples = 0;
    int nights = 0;
    int days = 0;
    int tags = 0;
    double madeSeconds = 0; // 0 when the folder was reused
    QDate lastDay; // the day the set was made: its nights and days end there
};

/// The session id of the 6-hour ride.
QString tenYearLongRideId();

/// VELMORA_BENCH_TENYEAR_DIR, else /var/tmp/velmora-bench-tenyear-<sessions>.
QString tenYearFolder(const TenYearScale &scale);

/// The stores start-up is given over the folder: the settings and keychain in memory, the
/// athlete profile and the dashboards in the folder's files.
StartupStores tenYearStartupStores(const QString &documents);

/// The data set in `documents`, made there first when it is not complete (a folder left half
/// made is emptied and made again). Runs on the interface thread of a QApplication: the folder
/// is laid out by one real start-up of the window.
Result<TenYearDataset> ensureTenYearDataset(const QString &documents, const TenYearScale &scale);

} // namespace velmora
