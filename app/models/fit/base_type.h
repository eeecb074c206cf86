// FIT codec and profile.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

/// Byte order of the multi-byte values of one message.
enum class Endian : uint8_t { Little, Big };

/// The seventeen FIT base types; the order is the protocol's index order.
enum class BaseType : uint8_t {
    ENUM,
    SINT8,
    UINT8,
    SINT16,
    UINT16,
    SINT32,
    UINT32,
    STRING,
    FLOAT32,
    FLOAT64,
    UINT8Z,
    UINT16Z,
    UINT32Z,
    BYTE,
    SINT64,
    UINT64,
    UINT64Z,
};

/// What the codec knows of one base type.
struct BaseTypeInfo
{
    uint8_t byte; // the base-type byte of a definition, endian-ability bit included
    uint8_t size; // bytes per value (1 per character for STRING)
    bool isSigned; // two's complement integer
    bool isFloat;
    const char *name; // "ENUM" ...
};

const BaseTypeInfo &baseTypeInfo(BaseType type);
inline int baseTypeSize(BaseType type)
{
    return baseTypeInfo(type).size;
}
inline uint8_t baseTypeByte(BaseType type)
{
    return baseTypeInfo(type).byte;
}
/// "BaseType.UINT16".
QString baseTypeText(BaseType type);
/// The base type of a definition's base-type byte, or none for a byte the protocol does not know.
std::optional<BaseType> baseTypeFromByte(int byte);

inline bool isIntegerType(BaseType type)
{
    return type != BaseType::STRING && type != BaseType::FLOAT32 && type != BaseType::FLOAT64;
}
inline bool isUnsigned64(BaseType type)
{
    return type == BaseType::UINT64 || type == BaseType::UINT64Z;
}

} // namespace velmora
