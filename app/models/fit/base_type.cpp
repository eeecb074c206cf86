/*
 * Describes the FIT base types in one constant table and looks them up both ways. A BaseType
 * serves directly as the table index, while a byte from a definition is found by a linear search.
 */
#include "models/fit/base_type.h"

#include <array>

namespace velmora {

namespace {

// Rows must stay in the order of the BaseType enum, since the position is the only link between
// them: UINT16 has the value 4 and finds the fifth row, byte 0x84.
constexpr std::array<BaseTypeInfo, 17> kBaseTypes = {{
    {0x00, 1, false, false, "ENUM"},
    {0x01, 1, true, false, "SINT8"},
    {0x02, 1, false, false, "UINT8"},
    {0x83, 2, true, false, "SINT16"},
    {0x84, 2, false, false, "UINT16"},
    {0x85, 4, true, false, "SINT32"},
    {0x86, 4, false, false, "UINT32"},
    {0x07, 1, false, false, "STRING"},
    {0x88, 4, true, true, "FLOAT32"},
    {0x89, 8, true, true, "FLOAT64"},
    {0x0A, 1, false, false, "UINT8Z"},
    {0x8B, 2, false, false, "UINT16Z"},
    {0x8C, 4, false, false, "UINT32Z"},
    {0x0D, 1, false, false, "BYTE"},
    {0x8E, 8, true, false, "SINT64"},
    {0x8F, 8, false, false, "UINT64"},
    {0x90, 8, false, false, "UINT64Z"},
}};

} // namespace

const BaseTypeInfo &baseTypeInfo(BaseType type)
{
    return kBaseTypes[static_cast<size_t>(type)];
}

QString baseTypeText(BaseType type)
{
    return QStringLiteral("BaseType.") + QLatin1String(baseTypeInfo(type).name);
}

// The whole byte has to match, high bit included: 0x84 gives UINT16, but 0x04 gives none.
std::optional<BaseType> baseTypeFromByte(int byte)
{
    for (size_t i = 0; i < kBaseTypes.size(); ++i) {
        if (kBaseTypes[i].byte == byte)
            return static_cast<BaseType>(i);
    }
    return std::nullopt;
}

} // namespace velmora
