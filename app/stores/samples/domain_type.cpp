/*
 * Turns domains into their names and back through one table indexed by the enum value.
 */
#include "stores/samples/domain_type.h"

#include <array>

namespace velmora {
namespace {
// Must keep the order and length of DomainType, whose values are used as indexes without a range
// check.
const std::array<const char *, 5> kNames = {"training", "sleep", "activity", "sensing", "stress"};
}

QString domainTypeName(DomainType type)
{
    return QString::fromLatin1(kNames[size_t(type)]);
}

QString domainTypeText(DomainType type)
{
    return QStringLiteral("DomainType.") + domainTypeName(type);
}

// The match is exact, including case and the "DomainType." prefix.
std::optional<DomainType> domainTypeFromText(const QString &text)
{
    for (size_t i = 0; i < kNames.size(); ++i)
        if (text == domainTypeText(static_cast<DomainType>(i)))
            return static_cast<DomainType>(i);
    return std::nullopt;
}

} // namespace velmora
