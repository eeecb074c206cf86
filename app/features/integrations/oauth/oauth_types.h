#pragma once

#include <QMetaType>
#include <QString>

#include <optional>
#include <variant>

namespace velmora {

/// The browser's return to the application: "velmora://oauth/callback/<service>?code=…&state=…".
struct OAuthCallback
{
    QString service;
    std::optional<QString> code;
    std::optional<QString> state;

    /// The callback with code and state shown only as present or missing.
    QString toMaskedString() const;
};

struct OAuthResult
{
    bool success = false;
    std::optional<QString> message;
};

/// How a flow failed.
struct OAuthError
{
    enum class Kind { timeout, cancelled, state, unexpected };
    Kind kind = Kind::unexpected;
    QString code; // state errors: "INVALID_RESPONSE", "LAUNCH_FAILED", "MISSING_PARAMETERS",
                  // backend codes
    QString message; // state errors and unexpected ones

    static OAuthError timeout() { return {Kind::timeout, {}, {}}; }
    static OAuthError cancelled() { return {Kind::cancelled, {}, {}}; }
    static OAuthError stateError(QString code, QString message)
    {
        return {Kind::state, std::move(code), std::move(message)};
    }
    static OAuthError unexpected(QString message)
    {
        return {Kind::unexpected, {}, std::move(message)};
    }

    /// "OAuthTimeoutException: OAuth flow timed out", "OAuthStateException: <message> (code:
    /// <code>)"…
    QString toString() const;
    /// What a person reads of it, in the interface's language: the message itself, without
    /// the kind's name and code.
    QString userMessage() const;
};

/// The end of one flow: its result or its failure.
using OAuthOutcome = std::variant<OAuthResult, OAuthError>;

/// "velmora://oauth/callback/<service>".
QString buildNativeRedirectUri(const QString &service);

} // namespace velmora

Q_DECLARE_METATYPE(velmora::OAuthCallback)
