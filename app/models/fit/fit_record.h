#pragma once

#include "models/fit/data_message.h"
#include "models/fit/definition_message.h"
#include "models/fit/record_header.h"

#include <memory>
#include <utility>

namespace velmora {

/// One record of a FIT file: its header byte and a definition or a data message.
class FitRecord
{
public:
    FitRecord(RecordHeader header, std::shared_ptr<const DefinitionMessage> definition)
        : m_header(header), m_definition(std::move(definition))
    {
    }
    FitRecord(RecordHeader header, DataMessage message)
        : m_header(header), m_message(std::move(message))
    {
    }
    /// A data record whose message `make()` builds in place, not moved into it: the decoder
    /// makes one per record.
    template<typename Make>
    FitRecord(RecordHeader header, std::in_place_t, Make &&make)
        : m_header(header), m_message(make())
    {
    }

    /// The record the builder writes for a definition: local type 0, the developer-data flag set
    /// when it has developer fields.
    static FitRecord fromMessage(std::shared_ptr<const DefinitionMessage> definition);
    /// The record the builder writes for a data message: local type 0, normal header.
    static FitRecord fromMessage(DataMessage message);

    const RecordHeader &header() const { return m_header; }
    bool isDefinition() const { return m_definition != nullptr; }
    /// The definition of a definition record; null for a data record.
    const DefinitionMessage *definitionMessage() const { return m_definition.get(); }
    /// The message of a data record (an empty generic message for a definition record).
    const DataMessage &message() const { return m_message; }
    /// Bytes the record takes: the header byte and the body.
    int size() const { return 1 + (m_definition ? m_definition->size() : m_message.size()); }
    /// Header byte and body.
    Result<QByteArray> toBytes() const;

private:
    RecordHeader m_header;
    std::shared_ptr<const DefinitionMessage> m_definition;
    DataMessage m_message;
};

} // namespace velmora
