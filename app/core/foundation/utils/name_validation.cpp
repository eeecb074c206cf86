#include "core/foundation/utils/name_validation.h"

#include "core/foundation/l10n/texts/name_check_texts.h"

#include <QRegularExpression>

#include <stdexcept>

namespace velmora::NameValidation {

bool isUrlSafeName(const QString &name)
{
    static const QRegularExpression safe(QStringLiteral("^[a-zA-Z0-9_-]+$"));
    return safe.match(name).hasMatch();
}

std::optional<QString> getUrlSafeNameValidationError(const QString &name, const QString &fieldName)
{
    if (isUrlSafeName(name))
        return std::nullopt;
    return tx(l10n::nameUrlSafeOnly).arg(fieldName);
}

void validateUrlSafeName(const QString &name, const QString &fieldName)
{
    if (auto error = getUrlSafeNameValidationError(name, fieldName))
        throw std::invalid_argument(error->toStdString());
}

} // namespace velmora::NameValidation
