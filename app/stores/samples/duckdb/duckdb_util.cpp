/*
 * Escapes quotes for composed SQL text, and parks a process at a named point for kill tests.
 */
#include "stores/samples/duckdb/duckdb_util.h"

#include <QByteArray>

#include <chrono>
#include <cstdio>
#include <thread>

namespace velmora {

QString escapeSql(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return out;
}

void waitAtFaultPoint(const char *name)
{
    // Read once per process, so a later change to the variable goes unnoticed.
    static const QByteArray wanted = qgetenv("VELMORA_FAULT_POINT");
    if (wanted.isEmpty() || wanted != name)
        return;
    std::fprintf(stderr, "fault point %s\n", name);
    std::fflush(stderr);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

} // namespace velmora
