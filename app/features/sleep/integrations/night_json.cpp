/*
 * Reads typed values from a JSON object without stopping at the first bad one. Callers read a
 * batch of keys, then check for a failure before using the results, since a refused value comes
 * back as null.
 */
#include "features/sleep/integrations/night_json.h"

namespace velmora {

void NightJson::fail(const QString &message)
{
    // Later failures are dropped, so the message names the first bad key.
    if (!m_failure)
        m_failure = Failure(message, FailureKind::type);
}

Value NightJson::text(QStringView key)
{
    const Value &v = raw(key);
    if (v.isNull() || v.isString())
        return v;
    fail(QStringLiteral("\"%1\" is not a text").arg(key));
    return {};
}

Value NightJson::integer(QStringView key)
{
    const Value &v = raw(key);
    if (v.isNull() || v.isInt())
        return v;
    fail(QStringLiteral("\"%1\" is not an integer").arg(key));
    return {};
}

Value NightJson::real(QStringView key)
{
    const Value &v = raw(key);
    if (v.isNull())
        return v;
    if (v.isNumber())
        return v.toDouble();
    fail(QStringLiteral("\"%1\" is not a number").arg(key));
    return {};
}

Value NightJson::requiredText(QStringView key)
{
    // A key holding null counts as missing, just like an absent one.
    if (raw(key).isNull()) {
        fail(QStringLiteral("\"%1\" is missing").arg(key));
        return {};
    }
    return text(key);
}

Value NightJson::requiredInteger(QStringView key)
{
    if (raw(key).isNull()) {
        fail(QStringLiteral("\"%1\" is missing").arg(key));
        return {};
    }
    return integer(key);
}

const Value &NightJson::path(std::initializer_list<const char *> keys) const
{
    // Static because the function returns a reference, which must outlive the call.
    static const Value null;
    const Value *current = nullptr;
    for (const char *k : keys) {
        const Value &next = current ? (*current)[k] : m_object.value(QString::fromLatin1(k));
        if (next.isNull())
            return null;
        current = &next;
    }
    return current ? *current : null;
}

} // namespace velmora
