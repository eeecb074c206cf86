#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <optional>

namespace velmora {

/// Strict readers of a night object's keys: a value of the wrong kind records the first
/// failure (kind "type"); absent keys read as null.
class NightJson
{
public:
    explicit NightJson(const ValueMap &object) : m_object(object) { }

    const Value &raw(QStringView key) const { return m_object.value(key); }
    /// Text or null.
    Value text(QStringView key);
    /// Integer or null; a real such as 45.0 is refused.
    Value integer(QStringView key);
    /// A number as a real, or null.
    Value real(QStringView key);
    /// Must be present.
    Value requiredText(QStringView key);
    Value requiredInteger(QStringView key);
    /// A nested object's value along the path; null as soon as one object is absent.
    const Value &path(std::initializer_list<const char *> keys) const;

    const std::optional<Failure> &failure() const { return m_failure; }
    void fail(const QString &message);

private:
    const ValueMap &m_object;
    std::optional<Failure> m_failure;
};

} // namespace velmora
