#pragma once

namespace velmora {

/// Why a restore did not happen, for the message the user is shown.
enum class RestoreRefusal {
    none,
    damaged, // a file fails its checksum or its checks, or is not this program's database
    newerVersion, // made by a newer version of the program
    incomplete, // a file the set names is missing
    noSampleStore, // the set holds the relational file alone: the two stores would disagree
    inUse, // another running Velmora has the files open
    failed, // anything else (a copy, the swap, reopening the stores)
};

} // namespace velmora
