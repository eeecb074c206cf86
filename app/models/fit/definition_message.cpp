/*
 * Turns the body of a definition record into lists of field entries and back, and compares two
 * such definitions. fromBytes checks that enough bytes remain before it reads each part, then
 * hands the entries to the constructor, which totals the data size. toBytes writes the layout that
 * fromBytes reads, with the global number in the definition's own byte order.
 */
#include "models/fit/definition_message.h"

#include "models/fit/utils/byte_io.h"

namespace velmora {

using namespace fit_bytes;

DefinitionMessage::DefinitionMessage(int globalId, Endian endian,
    std::vector<FieldDefinition> fields, std::vector<DeveloperFieldDefinition> developerFields)
    : m_globalId(globalId), m_endian(endian), m_fields(std::move(fields)),
      m_developerFields(std::move(developerFields))
{
    // Developer fields follow the ordinary ones in the data body, so both count: fields of 4, 2
    // and 1 bytes plus a developer field of 8 give 15.
    for (const auto &f : m_fields)
        m_definedDataSize += f.size;
    for (const auto &f : m_developerFields)
        m_definedDataSize += f.size;
}

Result<DefinitionMessage> DefinitionMessage::fromBytes(
    const uint8_t *body, size_t available, bool hasDeveloperFields, size_t *consumed)
{
    const auto truncated = [](size_t need, size_t have) {
        return Failure(QStringLiteral("Truncated FIT file: a definition needs %1 bytes, %2 remain")
                           .arg(need)
                           .arg(have),
            FailureKind::fitTruncated);
    };
    if (available < 5)
        return truncated(5, available);
    // The byte order has to be known before the global number can be read. Any non-zero byte means
    // big-endian.
    const Endian endian = body[1] == 0 ? Endian::Little : Endian::Big;
    const int globalId = readU16(body + 2, endian);
    const int count = body[4];
    // Two fields need 5 + 3 * 2 = 11 bytes; checking this first keeps the loop below within the
    // body.
    size_t need = 5 + 3 * size_t(count);
    if (available < need)
        return truncated(need, available);
    std::vector<FieldDefinition> fields;
    fields.reserve(count);
    for (int i = 0; i < count; ++i) {
        const uint8_t *f = body + 5 + 3 * i;
        const auto type = baseTypeFromByte(f[2]);
        if (!type) {
            return Failure(
                QStringLiteral("Not a valid base type: %1").arg(f[2]), FailureKind::fitBaseType);
        }
        fields.push_back({f[0], f[1], *type});
    }
    std::vector<DeveloperFieldDefinition> developerFields;
    if (hasDeveloperFields) {
        // The developer part is checked in two steps, because its count byte must be read before
        // its length is known. After two fields the count is at offset 11 and the entries start at
        // 12, so one developer field makes need 15.
        if (available < need + 1)
            return truncated(need + 1, available);
        const int devCount = body[need];
        const size_t start = need + 1;
        need = start + 3 * size_t(devCount);
        if (available < need)
            return truncated(need, available);
        developerFields.reserve(devCount);
        for (int i = 0; i < devCount; ++i) {
            const uint8_t *f = body + start + 3 * i;
            developerFields.push_back({f[0], f[1], f[2]});
        }
    }
    // Written only on success; after a failure the caller's variable keeps its old value.
    if (consumed)
        *consumed = need;
    return DefinitionMessage(globalId, endian, std::move(fields), std::move(developerFields));
}

const FieldDefinition *DefinitionMessage::getFieldDefinition(int id) const
{
    for (const auto &f : m_fields) {
        if (f.id == id)
            return &f;
    }
    return nullptr;
}

int DefinitionMessage::size() const
{
    const int base = 5 + 3 * int(m_fields.size());
    // The developer count byte is counted only when there are entries, as toBytes writes it.
    return m_developerFields.empty() ? base : base + 1 + 3 * int(m_developerFields.size());
}

bool DefinitionMessage::supports(const DefinitionMessage &other) const
{
    if (m_globalId != other.m_globalId || m_endian != other.m_endian)
        return false;
    if (m_fields.size() != other.m_fields.size()
        || m_developerFields.size() != other.m_developerFields.size())
        return false;
    // Entries are compared by position. The test is one-way: a 16-byte entry here accepts a
    // 10-byte one in the other definition, but not the reverse.
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const auto &a = m_fields[i];
        const auto &b = other.m_fields[i];
        if (a.id != b.id || a.baseType != b.baseType || a.size < b.size)
            return false;
    }
    for (size_t i = 0; i < m_developerFields.size(); ++i) {
        const auto &a = m_developerFields[i];
        const auto &b = other.m_developerFields[i];
        if (a.id != b.id || a.size < b.size)
            return false;
    }
    return true;
}

QByteArray DefinitionMessage::toBytes() const
{
    QByteArray out;
    out.reserve(size());
    out.append('\0');
    out.append(static_cast<char>(m_endian == Endian::Little ? 0 : 1));
    appendUnsigned(out, uint16_t(m_globalId), 2, m_endian);
    out.append(static_cast<char>(m_fields.size()));
    for (const auto &f : m_fields) {
        out.append(static_cast<char>(f.id));
        out.append(static_cast<char>(f.size));
        out.append(static_cast<char>(baseTypeByte(f.baseType)));
    }
    // Without developer fields not even a zero count is written, so a reader must learn from
    // outside the body whether this part exists, as fromBytes does through hasDeveloperFields.
    if (!m_developerFields.empty()) {
        out.append(static_cast<char>(m_developerFields.size()));
        for (const auto &f : m_developerFields) {
            out.append(static_cast<char>(f.id));
            out.append(static_cast<char>(f.size));
            out.append(static_cast<char>(f.developerDataIndex));
        }
    }
    return out;
}

} // namespace velmora
