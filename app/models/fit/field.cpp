/*
 * Gives typed access to the values of one field, read either from a decoded message's bytes or,
 * when m_stored is set, from the value list of a built message. encodedValue fetches a raw value
 * and decodeValue applies scale and offset; getValue puts the test for the invalid marker between
 * the two. encodeValue is the reverse of decodeValue, for writing. Where a field has a developer
 * description, that takes precedence over the profile.
 */
#include "models/fit/field.h"

#include "models/fit/message_storage.h"
#include "models/fit/utils/byte_io.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace velmora {

using namespace fit_detail;

namespace fit_detail {

// The caller must make sure that a whole value of this type can be read at p. Both float types
// come back as double.
FitValue readRawValue(const uint8_t *p, BaseType type, Endian endian)
{
    const auto &info = baseTypeInfo(type);
    const uint64_t bits = fit_bytes::readUnsigned(p, info.size, endian);
    switch (type) {
    case BaseType::FLOAT32:
        return double(std::bit_cast<float>(uint32_t(bits)));
    case BaseType::FLOAT64:
        return std::bit_cast<double>(bits);
    // The upper half of the unsigned 64-bit range does not fit in int64_t, so these two types keep
    // the unsigned alternative.
    case BaseType::UINT64:
    case BaseType::UINT64Z:
        return bits;
    default:
        break;
    }
    if (info.isSigned) {
        // Moves the sign bit to the top and shifts back to extend it: a two-byte 0xFFFE has shift
        // 48 and becomes -2.
        const int shift = 64 - 8 * info.size;
        return int64_t(bits << shift) >> shift;
    }
    return int64_t(bits);
}

// Each NUL closes one text, so the bytes 61 62 00 00 63 give "ab" and an empty text; the final 63
// has no NUL and is left out.
std::vector<QString> readTexts(const uint8_t *p, int size)
{
    std::vector<QString> texts;
    int start = 0;
    for (int i = 0; i < size; ++i) {
        if (p[i] == 0) {
            texts.push_back(
                QString::fromUtf8(reinterpret_cast<const char *>(p + start), i - start));
            start = i + 1;
        }
    }
    return texts;
}

} // namespace fit_detail

namespace {

// The invalid raw value of each integer type, as the protocol defines it.
bool isInvalidInteger(BaseType type, uint64_t bits)
{
    switch (type) {
    case BaseType::ENUM:
    case BaseType::UINT8:
    case BaseType::BYTE:
        return bits == 0xFF;
    case BaseType::SINT8:
        return bits == 0x7F;
    case BaseType::SINT16:
        return bits == 0x7FFF;
    case BaseType::UINT16:
        return bits == 0xFFFF;
    case BaseType::SINT32:
        return bits == 0x7FFFFFFF;
    case BaseType::UINT32:
        return bits == 0xFFFFFFFF;
    case BaseType::SINT64:
        return bits == 0x7FFFFFFFFFFFFFFF;
    case BaseType::UINT64:
        return bits == ~uint64_t(0);
    case BaseType::UINT8Z:
    case BaseType::UINT16Z:
    case BaseType::UINT32Z:
    case BaseType::UINT64Z:
        return bits == 0;
    // Float and string types have no integer marker; they are tested apart from this function.
    default:
        return false;
    }
}

} // namespace

bool isInvalidRawBits(BaseType type, uint64_t bits)
{
    return isInvalidInteger(type, bits);
}

bool isInvalidRawValue(BaseType type, const FitValue &raw)
{
    if (type == BaseType::STRING) {
        const auto *text = std::get_if<QString>(&raw);
        return text && text->isEmpty();
    }
    if (type == BaseType::FLOAT32) {
        const auto *d = std::get_if<double>(&raw);
        return d && std::isnan(*d) && std::bit_cast<uint32_t>(float(*d)) == 0xFFFFFFFF;
    }
    if (type == BaseType::FLOAT64) {
        const auto *d = std::get_if<double>(&raw);
        return d && std::bit_cast<uint64_t>(*d) == ~uint64_t(0);
    }
    if (const auto *i = std::get_if<int64_t>(&raw)) {
        const int width = baseTypeSize(type);
        // Cuts a sign-extended value back to the field's width, so that -1 for a UINT8 compares as
        // 0xFF. Width 8 is handled apart because shifting a 64-bit value by 64 is undefined.
        const uint64_t mask = width == 8 ? ~uint64_t(0) : ((uint64_t(1) << (8 * width)) - 1);
        return isInvalidInteger(type, uint64_t(*i) & mask);
    }
    if (const auto *u = std::get_if<uint64_t>(&raw))
        return isInvalidInteger(type, *u);
    return false;
}

QString Field::name() const
{
    if (m_developer)
        return m_developer->name;
    if (m_profile)
        return QLatin1String(m_profile->name);
    return QStringLiteral("field");
}

std::optional<double> Field::scale() const
{
    if (m_developer)
        return m_developer->scale;
    if (m_profile)
        return m_profile->scale;
    return std::nullopt;
}

std::optional<double> Field::offset() const
{
    if (m_developer)
        return m_developer->offset;
    if (m_profile)
        return m_profile->offset;
    return std::nullopt;
}

QString Field::units() const
{
    if (m_developer)
        return m_developer->units;
    return m_profile ? QString::fromUtf8(m_profile->units) : QString();
}

QString Field::mainTypeName() const
{
    return m_profile && !m_developer ? QString::fromUtf8(m_profile->typeName) : QString();
}

std::span<const SubField> Field::subFields() const
{
    // Developer fields have a numbering of their own, so looking up m_id in the message could find
    // the sub-fields of an unrelated field.
    if (!m_message || m_developer)
        return {};
    return m_message->subFields(m_id);
}

bool Field::isGrowable() const
{
    return m_stored && m_stored->growable;
}

int Field::developerDataIndex() const
{
    return m_developer ? m_developer->developerDataIndex : -1;
}

int Field::length() const
{
    if (m_stored)
        return int(m_stored->values.size());
    if (m_size == 0)
        return 0;
    if (m_type == BaseType::STRING)
        return int(readTexts(m_bytes, m_size).size());
    // Counts whole values only: 7 bytes of a two-byte type give 3.
    return m_size / baseTypeSize(m_type);
}

std::optional<FitValue> Field::encodedValue(int index) const
{
    if (index < 0)
        return std::nullopt;
    if (m_stored) {
        if (index >= int(m_stored->values.size()))
            return std::nullopt;
        return m_stored->values[index];
    }
    if (m_size == 0)
        return std::nullopt;
    if (m_type == BaseType::STRING) {
        auto texts = readTexts(m_bytes, m_size);
        if (index >= int(texts.size()))
            return std::nullopt;
        return FitValue(std::move(texts[index]));
    }
    const int width = baseTypeSize(m_type);
    // The value must end within the field: with 7 bytes of a two-byte type, index 2 ends at 6 and
    // is read, while index 3 would need 8.
    if ((index + 1) * width > m_size)
        return std::nullopt;
    return readRawValue(m_bytes + index * width, m_type, m_endian);
}

bool Field::isFirstRawInvalid() const
{
    // Decoded bytes are tested bit for bit, so the float types' all-0xFF pattern is caught
    // before a NaN conversion could change it.
    if (!m_stored && m_size > 0 && m_type != BaseType::STRING) {
        const int width = baseTypeSize(m_type);
        const uint64_t bits = fit_bytes::readUnsigned(m_bytes, width, m_endian);
        if (m_type == BaseType::FLOAT32 || m_type == BaseType::FLOAT64)
            return bits == (width == 8 ? ~uint64_t(0) : uint64_t(0xFFFFFFFF));
        return isInvalidInteger(m_type, bits);
    }
    // Built values and texts are tested as variants. A field with no first value is not reported
    // as invalid, so getValue tests for that itself.
    const auto raw = encodedValue(0);
    return raw && isInvalidRawValue(m_type, *raw);
}

std::optional<FitValue> Field::getValue(const SubField *subField) const
{
    // A stored field goes on even at size 0, since its value list decides whether it has a value.
    if (m_size == 0 && !m_stored)
        return std::nullopt;
    if (!m_stored && m_type == BaseType::STRING) {
        // One pass over the bytes: the first text, which must end in a NUL and not be empty.
        const auto *nul = static_cast<const uint8_t *>(std::memchr(m_bytes, 0, size_t(m_size)));
        if (!nul || nul == m_bytes)
            return std::nullopt;
        return FitValue(QString::fromUtf8(reinterpret_cast<const char *>(m_bytes), nul - m_bytes));
    }
    const auto raw = encodedValue(0);
    if (!raw || isFirstRawInvalid())
        return std::nullopt;
    return decodeValue(*raw, subField);
}

// Keeps one entry per raw value so that positions match encodedValue. Unlike getValue, it does not
// filter invalid markers: an unscaled UINT16 of 0xFFFF comes back as 65535.
std::vector<std::optional<FitValue>> Field::getValues() const
{
    std::vector<std::optional<FitValue>> values;
    const int n = length();
    values.reserve(n);
    for (int i = 0; i < n; ++i) {
        const auto raw = encodedValue(i);
        values.push_back(raw ? std::optional<FitValue>(decodeValue(*raw)) : std::nullopt);
    }
    return values;
}

FitValue Field::decodeValue(const FitValue &raw, const SubField *subField) const
{
    if (isText(raw))
        return raw;
    // A sub-field replaces the field's scale and offset rather than adding to them.
    const double s = subField ? subField->scale : scale().value_or(1.0);
    const double o = subField ? subField->offset : offset().value_or(0.0);
    // With nothing to apply, the raw variant is returned as it is, so integers stay integers and
    // large 64-bit values lose no precision in a double.
    if (s == 1.0 && o == 0.0)
        return raw;
    // Scale and offset apply to integer raw values only.
    if (!isWholeNumber(raw))
        return raw;
    // With scale 5 and offset 500, raw 3000 gives 3000 / 5 - 500 = 100; encodeValue turns it back
    // with (100 + 500) * 5.
    const double v = toReal(raw) / s - o;
    // Times are rounded back to the integer alternative, while other scaled values become double.
    if (m_profile && !m_developer && m_profile->isDateTime())
        return int64_t(std::llround(v));
    return v;
}

FitValue Field::encodeValue(const FitValue &value, const SubField *subField) const
{
    if (isText(value))
        return value;
    const double s = subField ? subField->scale : scale().value_or(1.0);
    const double o = subField ? subField->offset : offset().value_or(0.0);
    const BaseType type = subField ? subField->baseType : m_type;
    // The value passes through in the alternative it came in, without rounding.
    if (s == 1.0 && o == 0.0)
        return value;
    const double raw = (toReal(value) + o) * s;
    if (type == BaseType::FLOAT32 || type == BaseType::FLOAT64)
        return raw;
    // Rounds instead of truncating, because the product can fall just below the whole number: 1.15
    // at scale 100 computes to slightly under 115 and would be cut to 114.
    return int64_t(std::llround(raw));
}

} // namespace velmora
