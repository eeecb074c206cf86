#pragma once

#include "core/foundation/types/result.h"
#include "models/fit/fit_file.h"

#include <memory>
#include <vector>

namespace velmora {

/// Writes FIT files: messages built for writing go in file order, each under local type 0, with a
/// definition record in front of every message that the definition in force cannot carry.
class FitFileBuilder
{
public:
    /// Appends a copy of the message (preceded by a definition record when needed), bound to the
    /// definition in force. Refuses messages that read from a file, and messages whose
    /// definition would overflow its one-byte counts.
    VoidResult add(const DataMessage &message);
    /// The file as the records now stand: default versions, no header CRC, CRC over everything.
    Result<FitFile> build() const;

    const std::vector<FitRecord> &records() const { return m_records; }

private:
    std::vector<FitRecord> m_records;
    std::shared_ptr<const DefinitionMessage> m_definitionInForce;
};

} // namespace velmora
