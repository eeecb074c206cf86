#pragma once

#include "core/foundation/types/result.h"
#include "models/fit/base_type.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace velmora {

class DataMessage;

/// One field of a definition: field number, bytes in each data message, declared base type.
struct FieldDefinition
{
    int id = 0;
    int size = 0;
    BaseType baseType = BaseType::ENUM;
    bool operator==(const FieldDefinition &) const = default;
};

/// One developer field of a definition: field number, bytes, developer data index.
struct DeveloperFieldDefinition
{
    int id = 0;
    int size = 0;
    int developerDataIndex = 0;
    bool operator==(const DeveloperFieldDefinition &) const = default;
};

/// The layout that a definition record declares for the data messages of one local type.
class DefinitionMessage
{
public:
    DefinitionMessage() = default;
    DefinitionMessage(int globalId, Endian endian, std::vector<FieldDefinition> fields,
        std::vector<DeveloperFieldDefinition> developerFields = {});

    /// Reads a definition body (the bytes after the record header), which may run on past its
    /// end; `consumed` receives the body's length.
    static Result<DefinitionMessage> fromBytes(
        const uint8_t *body, size_t available, bool hasDeveloperFields, size_t *consumed = nullptr);
    /// The definition that carries a message as it now stands: one entry per field (and developer
    /// field) whose size is not 0, in the message's order. Refuses more than 255 entries, which
    /// the count byte cannot hold.
    static Result<DefinitionMessage> fromDataMessage(const DataMessage &message);

    int globalId() const { return m_globalId; }
    Endian endian() const { return m_endian; }
    const std::vector<FieldDefinition> &fieldDefinitions() const { return m_fields; }
    const std::vector<DeveloperFieldDefinition> &developerFieldDefinitions() const
    {
        return m_developerFields;
    }
    bool hasDeveloperFields() const { return !m_developerFields.empty(); }

    /// The first field definition with that number, or null.
    const FieldDefinition *getFieldDefinition(int id) const;
    /// Bytes of the body as written.
    int size() const;
    /// Bytes of every data message that this definition lays out.
    int definedDataSize() const { return m_definedDataSize; }

    /// Whether data described by `other` fits this definition: same message, byte order, field
    /// numbers and base types in the same order, and sizes no larger than these.
    bool supports(const DefinitionMessage &other) const;
    /// The definition body.
    QByteArray toBytes() const;

    bool operator==(const DefinitionMessage &) const = default;

private:
    int m_globalId = 0;
    Endian m_endian = Endian::Little;
    std::vector<FieldDefinition> m_fields;
    std::vector<DeveloperFieldDefinition> m_developerFields;
    int m_definedDataSize = 0;
};

} // namespace velmora
