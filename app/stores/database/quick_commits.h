#pragma once

#include "core/foundation/types/result.h"

namespace velmora {

class VelmoraDatabase;

/// While one is alive, the database writer's commits do not wait for the disk: an ended process
/// loses none of them, a power cut may lose the last ones but never the file's consistency. For
/// bulk work such as an import, whose every session would otherwise wait for a few syncs while
/// the other workers wait for the one writer. When the last one of a database ends, everything
/// committed is synced and commits wait for the disk again.
class QuickCommits
{
public:
    explicit QuickCommits(VelmoraDatabase &database);
    ~QuickCommits();
    QuickCommits(const QuickCommits &) = delete;
    QuickCommits &operator=(const QuickCommits &) = delete;

private:
    VelmoraDatabase &m_database;
    bool m_counted = false;
};

/// Puts every commit of the database so far on the disk, as a write to another store that
/// depends on them needs; nothing to do unless quick commits are on.
VoidResult syncCommits(VelmoraDatabase &database);

} // namespace velmora
