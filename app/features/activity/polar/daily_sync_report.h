#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

/// What one run over outside records did: the days saved and the records skipped, with why.
/// A run with skipped records is a failed run, even though the good days were kept.
struct DailySyncReport
{
    QStringList savedDays;
    QStringList failures; // "<day or record>: <reason>"
    QString fetchError;   // the run read nothing

    bool succeeded() const { return fetchError.isEmpty() && failures.isEmpty(); }
};

} // namespace velmora
