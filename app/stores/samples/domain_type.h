#pragma once

#include <QString>

#include <optional>

namespace velmora {

/// The data domains of sync progress, sub-windows and list widgets, in this order.
enum class DomainType { training = 0, sleep = 1, activity = 2, sensing = 3, stress = 4 };

/// The value name, the prefix of the domain's metric keys ("activity").
QString domainTypeName(DomainType type);
/// "DomainType." followed by the value name ("DomainType.activity").
QString domainTypeText(DomainType type);
/// The value whose text form equals `text`; nothing for any other text.
std::optional<DomainType> domainTypeFromText(const QString &text);

} // namespace velmora
