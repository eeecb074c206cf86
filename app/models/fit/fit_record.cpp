/*
 * Builds records for writing and turns them into a header byte followed by a body. Whether a
 * definition is held decides which body is written.
 */
#include "models/fit/fit_record.h"

namespace velmora {

FitRecord FitRecord::fromMessage(std::shared_ptr<const DefinitionMessage> definition)
{
    RecordHeader header;
    header.isDefinition = true;
    // Must come before the move below, which empties the pointer; the definition must not be null.
    header.hasDeveloperFields = definition->hasDeveloperFields();
    return FitRecord(header, std::move(definition));
}

FitRecord FitRecord::fromMessage(DataMessage message)
{
    RecordHeader header;
    header.isDefinition = false;
    return FitRecord(header, std::move(message));
}

Result<QByteArray> FitRecord::toBytes() const
{
    QByteArray out;
    out.append(static_cast<char>(m_header.toByte()));
    if (m_definition) {
        out.append(m_definition->toBytes());
        return out;
    }
    auto body = m_message.toBytes();
    // Only the data body can report a failure here.
    if (!body)
        return body.error();
    out.append(body.value());
    return out;
}

} // namespace velmora
