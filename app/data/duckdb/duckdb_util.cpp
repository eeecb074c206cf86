/*
 * Doubles single quotes for use inside a quoted SQL literal: it's becomes it''s.
 */
#include "data/duckdb/duckdb_util.h"

namespace velmora {

QString escapeSql(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return out;
}

} // namespace velmora
