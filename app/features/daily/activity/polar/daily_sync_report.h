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
    QString fetchError; // the run read nothing
    int fetchStatus = 0; // the failed fetch's HTTP status, 0 when no answer came
    QString fetchErrorCode; // the backend's "errorCode" of that answer, when it sent one

    bool succeeded() const { return fetchError.isEmpty() && failures.isEmpty(); }
};

} // namespace velmora
