/*
 * Collects messages as a list of records and turns that list into a file. Adding derives a
 * definition from each message and compares it with the one in force; building only reads the
 * list, so more messages can be added and the file built again.
 */
#include "models/fit/fit_file_builder.h"

#include "models/fit/utils/byte_io.h"
#include "models/fit/utils/crc.h"

namespace velmora {

VoidResult FitFileBuilder::add(const DataMessage &message)
{
    if (message.isDecoded()) {
        return Failure(QStringLiteral("Only messages built for writing can be added"),
            FailureKind::fitEncoding);
    }
    auto definition = DefinitionMessage::fromDataMessage(message);
    if (!definition)
        return definition.error();
    // Nothing is in force for the first message, so the list starts with a definition record.
    if (!m_definitionInForce || !m_definitionInForce->supports(definition.value())) {
        m_definitionInForce
            = std::make_shared<const DefinitionMessage>(std::move(definition).value());
        m_records.push_back(FitRecord::fromMessage(m_definitionInForce));
    }
    DataMessage copy = message;
    if (auto bound = copy.setDefinitionMessage(m_definitionInForce); !bound)
        return bound.error();
    m_records.push_back(FitRecord::fromMessage(std::move(copy)));
    return {};
}

Result<FitFile> FitFileBuilder::build() const
{
    // Summed in 64 bits because the header takes 32: a total of 4294967296 would otherwise wrap to
    // 0 and pass the check.
    uint64_t recordsLength = 0;
    for (const auto &record : m_records)
        recordsLength += uint64_t(record.size());
    if (recordsLength > 0xFFFFFFFFull) {
        return Failure(
            QStringLiteral("recordsLength %1 not in range [0,4294967295]").arg(recordsLength),
            FailureKind::fitEncoding);
    }
    const FitFileHeader header {uint32_t(recordsLength)};
    const QByteArray headerBytes = header.toBytes();
    uint16_t crc = crc16(fit_bytes::data(headerBytes), size_t(headerBytes.size()));
    for (const auto &record : m_records) {
        auto bytes = record.toBytes();
        if (!bytes)
            return bytes.error();
        // Carries the running sum on from the header through each record, in the order
        // FitFile::toBytes joins them.
        crc = crc16(fit_bytes::data(bytes.value()), size_t(bytes.value().size()), crc);
    }
    // The file keeps its own copy of the records: adding to the builder later leaves it as built.
    return FitFile(header, m_records, crc);
}

} // namespace velmora
