#pragma once

#include "core/foundation/common/queued_once.h"
#include "views/settings_pages/settings_page_dependencies.h"

#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace velmora {

class SettingsContext;
struct VelmoraUserInfo;

/// The account section: the user's row (avatar with initials, name) or, without a user, the
/// "Sign in to Velmora" row that opens the sign-in view. With onTap the user's row navigates.
class IosUserAccountHeader : public QWidget
{
    Q_OBJECT
public:
    IosUserAccountHeader(const std::optional<VelmoraUserInfo> &userInfo,
        std::function<void()> onTap, std::function<void(QWidget *)> openSignIn,
        QWidget *parent = nullptr);
    QString initials() const { return m_initials; }
    QString title() const { return m_title; }

private:
    QString m_initials;
    QString m_title;
};

/// The same header fed by the sign-in holder; rebuilt on each of its changes.
class IosUserAccountHeaderFromProvider : public QWidget
{
    Q_OBJECT
public:
    IosUserAccountHeaderFromProvider(SettingsPageDependencies dependencies,
        std::function<void()> onTap, QWidget *parent = nullptr);
    IosUserAccountHeader *header() const { return m_header; }

private:
    void rebuild();

    SettingsPageDependencies m_deps;
    std::function<void()> m_onTap;
    QVBoxLayout *m_layout;
    IosUserAccountHeader *m_header = nullptr;
};

/// The compact "General" page: storage, backups, date format and the AI agent switch.
class GeneralSettingsMobile : public QWidget
{
    Q_OBJECT
public:
    GeneralSettingsMobile(
        SettingsPageDependencies dependencies, SettingsContext *context, QWidget *parent = nullptr);

private:
    void scheduleRebuild();
    void rebuild();

    SettingsPageDependencies m_deps;
    SettingsContext *m_context;
    QVBoxLayout *m_layout;
    QWidget *m_body = nullptr;
    QueuedOnce m_rebuild {this, [this] { rebuild(); }};
};

/// The compact "Account" page: the user, the connected services and the danger zone.
class AccountSettingsMobile : public QWidget
{
    Q_OBJECT
public:
    AccountSettingsMobile(
        SettingsPageDependencies dependencies, SettingsContext *context, QWidget *parent = nullptr);
    void confirmDeleteAccount();

private:
    void scheduleRebuild();
    void rebuild();

    SettingsPageDependencies m_deps;
    SettingsContext *m_context;
    QVBoxLayout *m_layout;
    QWidget *m_body = nullptr;
    QueuedOnce m_rebuild {this, [this] { rebuild(); }};
};

/// The compact settings list: the account header and rows that open the sub-pages one by one.
class SettingsPageMobile : public QWidget
{
    Q_OBJECT
public:
    SettingsPageMobile(
        SettingsPageDependencies dependencies, SettingsContext *context, QWidget *parent = nullptr);
    /// Opens a row's page as a tap would; false for a row that is not shown.
    bool openRow(const QString &title);
    QStringList rowTitles() const;

private:
    SettingsPageDependencies m_deps;
    SettingsContext *m_context;
};

} // namespace velmora
