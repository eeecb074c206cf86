#pragma once

#include <QString>

namespace velmora {

/// DuckDB is loaded when a store is first opened, not when a program starts: its library alone
/// costs the dynamic loader some 30 ms at every start, in programs that never open a store too.
/// Empty once it is loaded; otherwise why it could not be.
QString duckdbLibraryError();

/// The library file to load in place of the one on the program's run path; it counts only
/// before the first store opens.
void useDuckdbLibraryFile(const QString &file);

} // namespace velmora
