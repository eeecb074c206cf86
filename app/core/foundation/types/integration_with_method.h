#pragma once

#include "core/foundation/types/value.h"

#include <QString>

namespace velmora {

enum class IntegrationMethod { oauth };

/// "IntegrationMethod.oauth".
QString integrationMethodText(IntegrationMethod method);

/// One connected service of the backend user.
struct IntegrationWithMethod
{
    QString name;
    IntegrationMethod method = IntegrationMethod::oauth;

    ValueMap toMap() const;
    QString toJson() const;
    QString toString() const;
    /// The method is always the same value, so the name decides.
    bool operator==(const IntegrationWithMethod &other) const { return name == other.name; }
};

} // namespace velmora
