#pragma once

#include "core/foundation/types/result.h"

#include <QString>

#include <exception>
#include <utility>

namespace velmora {

/// Why a stored model map could not be read. Readers throw it deep inside nested documents; the
/// public fromMap operations turn it into a Failure so a read yields a whole record or nothing.
class ModelError : public std::exception
{
public:
    // Kinds: type (a value of the wrong kind), invalidArgument (an unknown "type"/"view" or
    // comparison), range (an instant outside the representable span), format (a date text).
    ModelError(FailureKind kind, QString message) : m_kind(kind), m_message(std::move(message))
    {
        m_what = m_message.toUtf8();
    }
    FailureKind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }
    Failure toFailure() const { return Failure(m_message, m_kind); }

private:
    FailureKind m_kind;
    QString m_message;
    QByteArray m_what;
};

/// Runs a throwing reader and returns its record, or the failure it raised.
template<typename Reader> auto catchModelError(Reader &&reader) -> Result<decltype(reader())>
{
    try {
        return reader();
    } catch (const ModelError &error) {
        return error.toFailure();
    }
}

} // namespace velmora
