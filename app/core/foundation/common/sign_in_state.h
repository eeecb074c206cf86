#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace velmora {

/// The signed-in user as the views show it; the e-mail address may be empty.
struct SignedInUser
{
    QString email;
};

/// What the views read of the sign-in holder: whether a user is signed in, and a signal on
/// every sign-in and sign-out. The authentication area implements it.
class SignInState : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    /// The signed-in user, or none when signed out.
    virtual std::optional<SignedInUser> currentUser() const = 0;
    /// Whether the backend's record of the signed-in user is loaded; it comes after the sign-in.
    virtual bool hasUserRecord() const { return currentUser().has_value(); }

Q_SIGNALS:
    void changed();
};

} // namespace velmora
