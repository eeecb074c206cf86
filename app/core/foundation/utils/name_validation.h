#pragma once

#include <QString>

#include <optional>

namespace velmora {

/// The check of names that become part of a file name or URL (scripts, dashboards, metrics).
namespace NameValidation {

/// True when the whole name is letters, digits, "_" and "-" (so the empty name is not safe).
bool isUrlSafeName(const QString &name);
/// Throws std::invalid_argument with the validation message for an unsafe name.
void validateUrlSafeName(const QString &name, const QString &fieldName);
/// "<field name> must contain only alphanumeric characters, hyphens, and underscores" for an
/// unsafe name; nothing for a safe one.
std::optional<QString> getUrlSafeNameValidationError(const QString &name, const QString &fieldName);

} // namespace NameValidation
} // namespace velmora
