/*
 * Builds the compact settings list and the pages that its rows open. The list is put together once
 * in its constructor; a tap passes an English key to openRow, which checks it against rowTitles,
 * gets the page body from a class here or from a dependency hook, and pushes it through
 * MobileNavigationHelper. The account header and the General and Account pages do not patch their
 * widgets: when a holder reports a change they build a new body from its current state and drop
 * the old one. Edits go the other way, from a row's handler to the settings holder, with the
 * settings context passed along.
 */
#include "views/settings_pages/settings_page_mobile.h"

#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/texts/navigation_texts.h"
#include "core/foundation/l10n/texts/notice_texts.h"
#include "core/foundation/l10n/texts/onboarding_texts.h"
#include "core/foundation/l10n/texts/settings_texts.h"
#include "core/foundation/types/clock.h"
#include "kit/shell_kit/window/velmora_navigator.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/form/settings_forms.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/loading_indicator/velmora_progress_indicator.h"
#include "kit/ui_kit/theme/velmora_theme_provider.h"
#include "kit/ui_kit/utils/ui_language.h"
#include "stores/settings/settings_notifier.h"
#include "views/authentication/auth_notifier.h"
#include "views/authentication/velmora_user.h"
#include "views/settings_pages/settings_page_parts.h"
#include "views/settings_pages/settings_page_rules.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The columns that sectionScroll builds have no spacing of their own, so a gap between sections
// has to be a widget in the list.
QWidget *spacer(int heightPx, QWidget *parent)
{
    auto *space = new QWidget(parent);
    space->setFixedHeight(heightPx);
    return space;
}

// The text may be empty when the caller fills the label later, as the font line does. An empty
// object name leaves the label unnamed.
QLabel *secondaryLine(const QString &text, QWidget *parent, const QString &objectName = {})
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    // The secondary label grey of grouped settings, readable on both page colours.
    label->setStyleSheet(QStringLiteral("color: #8E8E93; font-size: 13px; padding: 0 20px;"));
    return label;
}

/// The sections in a vertical scroll view on the page background. The kit's settings scroll
/// view restyles itself on its own palette change without end inside a styled window.
QWidget *sectionScroll(const std::vector<QWidget *> &sections, QWidget *parent)
{
    // Callers create the sections under their page; adding them to the column below moves them
    // under the scrolled content, which then owns them.
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("settings_sections_scroll"));
    // The content follows the viewport's width, which lets long labels wrap. The horizontal bar is
    // off, so anything wider than the viewport could not be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("settings_sections"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(0);
    for (QWidget *section : sections)
        column->addWidget(section);
    // The stretch takes the height left over on a tall page; without it the sections would be
    // spread apart instead of staying at the top.
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

/// The shown name of a row of the settings list; rows are opened by their English key.
const LocalizedText *rowText(const QString &key)
{
    // The table is built on the first call and holds addresses of the texts, not translated
    // strings, so it stays valid when the UI language changes.
    static const std::pair<QString, const LocalizedText *> rows[] = {
        {QStringLiteral("General"), &l10n::navPageGeneral},
        {QStringLiteral("Athlete"), &l10n::setAthlete},
        {QStringLiteral("Custom Metrics"), &l10n::navPageCustomMetrics},
        {QStringLiteral("Custom Scripts"), &l10n::navPageCustomScripts},
        {QStringLiteral("Tags"), &l10n::navPageTags},
        {QStringLiteral("Licenses"), &l10n::navLicensesTitle},
        {QStringLiteral("Account"), &l10n::setAccount},
    };
    for (const auto &[name, text] : rows)
        if (name == key)
            return text;
    // Callers must expect null: the list then shows the key itself, and openRow leaves the pushed
    // page's title as it was.
    return nullptr;
}

// Passes the text entries themselves to showText, where the tile was built from plain strings. A
// null text or a label that the tile does not have is skipped, so a row without a subtitle needs
// no special call.
void followTileTexts(
    IosSettingsListTile *tile, const LocalizedText *title, const LocalizedText *subtitle = nullptr)
{
    if (title && tile->titleLabel())
        showText(tile->titleLabel(), *title);
    if (subtitle && tile->subtitleLabel())
        showText(tile->subtitleLabel(), *subtitle);
}

// Takes the body pointer by reference, so the caller's member already names the new body on
// return. It is null on the first build, when there is nothing to remove.
void replaceBody(QVBoxLayout *layout, QWidget *&body, QWidget *next)
{
    if (body) {
        layout->removeWidget(body);
        // Deletion waits for the event loop, so a handler of the old body that is still running
        // can finish before its widget goes.
        body->deleteLater();
    }
    body = next;
    layout->addWidget(body);
}

} // namespace

// Shows one state, fixed at construction: it does not listen for sign-in, so an owner that needs
// the other state creates a new header. Signed out, the row opens the sign-in view and onTap is
// ignored; signed in, the row shows name and initials and uses onTap.
IosUserAccountHeader::IosUserAccountHeader(const std::optional<VelmoraUserInfo> &userInfo,
    std::function<void()> onTap, std::function<void(QWidget *)> openSignIn, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("IosUserAccountHeader"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    IosSettingsListTileOptions row;
    if (!userInfo) {
        m_title = tx(l10n::onbSignInTitle);
        row.title = m_title;
        row.subtitle = tx(l10n::setSignInToSync);
        row.type = IosSettingsListTileType::navigation;
        row.leading = SettingsAvatar::withGlyph(glyph::user, QColor(0x8E, 0x8E, 0x93), 58, 28);
        // The handler is stored in the tile's options, so it checks that the header still exists
        // before passing it on as the context of the sign-in view.
        QPointer<IosUserAccountHeader> self(this);
        row.onTap = [self, openSignIn] {
            if (self && openSignIn)
                openSignIn(self);
        };
    } else {
        const VelmoraUser &user = userInfo->user;
        m_title = accountDisplayName(user.displayName, user.email);
        m_initials = accountInitials(user.displayName, user.email);
        row.title = m_title;
        row.leading = new SettingsAvatar(m_initials, QColor(0x00, 0x7A, 0xFF), 58, 22);
        // Without a tap handler the row is plain information, as on the account page itself. This
        // test must come before the next line, which moves onTap away.
        row.type = onTap ? IosSettingsListTileType::navigation : IosSettingsListTileType::info;
        row.onTap = std::move(onTap);
    }
    auto *tile = new IosSettingsListTile(row);
    // Just the signed-out texts are translated; a user's name stays the same in every language.
    if (!userInfo) {
        followTileTexts(tile, &l10n::onbSignInTitle, &l10n::setSignInToSync);
        // m_title is a separate copy of the shown title, so updating the label alone would leave
        // it in the previous language.
        onUiLanguageChange(this, [this] { m_title = tx(l10n::onbSignInTitle); });
    }
    layout->addWidget(new IosSettingsSection({}, {}, {tile}, this));
}

IosUserAccountHeaderFromProvider::IosUserAccountHeaderFromProvider(
    SettingsPageDependencies dependencies, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_deps(std::move(dependencies)), m_onTap(std::move(onTap))
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The queued connection lets the code that emitted the change finish before the header is
    // replaced. Without an auth holder there is nothing to follow, and the header stays in its
    // signed-out form.
    if (m_deps.auth)
        connect(m_deps.auth.data(), &AuthNotifier::changed, this,
            &IosUserAccountHeaderFromProvider::rebuild, Qt::QueuedConnection);
    rebuild();
}

void IosUserAccountHeaderFromProvider::rebuild()
{
    if (m_header) {
        m_layout->removeWidget(m_header);
        m_header->deleteLater();
    }
    const std::optional<VelmoraUserInfo> info
        = m_deps.auth ? m_deps.auth->userInfo() : std::nullopt;
    // The tap handler is passed as a copy, so m_onTap is still there for the next rebuild.
    m_header = new IosUserAccountHeader(info, m_onTap, m_deps.openSignIn, this);
    m_layout->addWidget(m_header);
}

GeneralSettingsMobile::GeneralSettingsMobile(
    SettingsPageDependencies dependencies, SettingsContext *context, QWidget *parent)
    : QWidget(parent), m_deps(std::move(dependencies)), m_context(context)
{
    setObjectName(QStringLiteral("GeneralSettingsMobile"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The settings holder is dereferenced without a check here and in rebuild(), so it must not be
    // null. It is the one dependency that is required.
    connect(m_deps.settings.get(), &SettingsNotifier::changed, this,
        &GeneralSettingsMobile::scheduleRebuild);
    rebuild();
}

void GeneralSettingsMobile::scheduleRebuild()
{
    // The page's own switch and backup button work through the same holder, so a change may be
    // reported while one of their handlers runs. The request therefore goes through m_rebuild
    // instead of replacing the body straight from the signal.
    m_rebuild.request();
}

// Builds the whole page again from the holder's current settings. The new page has no parent until
// replaceBody puts it into the layout at the end, so the old body stays in place until the new one
// is complete.
void GeneralSettingsMobile::rebuild()
{
    SettingsNotifier &holder = *m_deps.settings;
    const SettingsModel &settings = holder.settings();
    auto *page = new QWidget;
    std::vector<QWidget *> sections;

    IosSettingsListTileOptions storage;
    storage.title = QStringLiteral("Data Storage");
    storage.trailingText = storageLocationDisplay(settings.storageLocation);
    sections.push_back(new IosSettingsSection(QStringLiteral("Storage Location"),
        settings.storageLocation == StorageLocation::iCloudDrive
            ? QStringLiteral("Configuration files are synced in iCloud and database backups are "
                             "stored in iCloud.")
            : QStringLiteral("Cloud sync and database backups are disabled."),
        {new IosSettingsListTile(storage)}, page));

    // With no backup location the whole section is left out, including its gap, the last backup
    // line and the button.
    if (settings.backupLocation != BackupLocation::none) {
        IosSettingsListTileOptions frequency;
        frequency.title = QStringLiteral("Backup Frequency");
        frequency.trailingText = backupFrequencyDisplay(settings.backupFrequency);
        std::vector<QWidget *> rows {new IosSettingsListTile(frequency)};
        const Clock &clock = m_deps.clock ? *m_deps.clock : Clock::system();
        // No line means there is no last backup to show. The dereference of lastICloudBackup below
        // relies on this: lastBackupLine may return a line only when that time is set.
        if (auto line = lastBackupLine(settings.backupLocation, settings.lastICloudBackup,
                AppLocalizations::current(), clock)) {
            QLabel *last = secondaryLine(*line, page, QStringLiteral("settings_last_backup"));
            followLastBackupTime(last, settings.backupLocation, *settings.lastICloudBackup, clock);
            rows.push_back(last);
        }
        // The progress indicator takes the button's place while the holder reports a running
        // backup, so this page offers no second start until it ends.
        if (holder.isBackingUp()) {
            rows.push_back(new VelmoraProgressIndicator(holder.backupStatus(), 0, page));
        } else {
            // The handlers share ownership of the holder instead of reaching it through the page,
            // so it lives at least as long as they do. The context is captured as a plain pointer
            // and must outlive them.
            auto holderRef = m_deps.settings;
            SettingsContext *context = m_context;
            auto *backup = new VelmoraButton(
                QStringLiteral("Backup Now"),
                [holderRef, context] { holderRef->performManualBackup(context); }, page);
            backup->setObjectName(QStringLiteral("settings_backup_now"));
            backup->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            rows.push_back(backup);
        }
        sections.push_back(spacer(32, page));
        sections.push_back(new IosSettingsSection(QStringLiteral("Database Backup Frequency"),
            QStringLiteral("Choose how often your database is backed up to iCloud."), rows, page));
    }

    IosSettingsListTileOptions date;
    date.title = QStringLiteral("Date Format");
    const auto theme = VelmoraThemeProvider::of(this);
    // An empty format in the theme counts as none: both that and a missing theme pass nullopt, and
    // dateFormatSample decides what to show.
    date.trailingText = dateFormatSample(theme && !theme->dateFormat.isEmpty()
            ? std::optional<QString>(theme->dateFormat)
            : std::nullopt);
    sections.push_back(spacer(32, page));
    sections.push_back(new IosSettingsSection(
        QStringLiteral("Date & Time"), {}, {new IosSettingsListTile(date)}, page));

    IosSettingsListTileOptions tools;
    tools.title = QStringLiteral("Allow AI tool calls by default");
    tools.type = IosSettingsListTileType::toggle;
    tools.switchValue = settings.allowAiToolCallsByDefault;
    auto holderRef = m_deps.settings;
    SettingsContext *context = m_context;
    // The settings are read when the switch is flipped, not when the row was built. If the backup
    // frequency changed in between, the copy carries the new frequency and differs from the
    // current settings only in this one flag.
    tools.onSwitchChanged = [holderRef, context](bool on) {
        SettingsModelChanges changes;
        changes.allowAiToolCallsByDefault = on;
        holderRef->saveSettingsInBackground(holderRef->settings().copyWith(changes), context);
    };
    sections.push_back(spacer(32, page));
    sections.push_back(new IosSettingsSection(QStringLiteral("AI Agent"),
        QStringLiteral("When enabled, the AI agent can execute tools without asking for approval"),
        {new IosSettingsListTile(tools)}, page));

    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sectionScroll(sections, page));
    replaceBody(m_layout, m_body, page);
}

AccountSettingsMobile::AccountSettingsMobile(
    SettingsPageDependencies dependencies, SettingsContext *context, QWidget *parent)
    : QWidget(parent), m_deps(std::move(dependencies)), m_context(context)
{
    setObjectName(QStringLiteral("AccountSettingsMobile"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The auth holder is optional. Without it the page is built once, in its signed-out form.
    if (m_deps.auth)
        connect(m_deps.auth.data(), &AuthNotifier::changed, this,
            &AccountSettingsMobile::scheduleRebuild);
    rebuild();
}

void AccountSettingsMobile::scheduleRebuild()
{
    m_rebuild.request();
}

void AccountSettingsMobile::rebuild()
{
    auto *page = new QWidget;
    std::vector<QWidget *> sections;
    const std::optional<VelmoraUserInfo> info
        = m_deps.auth ? m_deps.auth->userInfo() : std::nullopt;
    if (!info) {
        // Signed out, the page consists of this header alone, with neither services nor a delete
        // row. The empty tap handler does no harm, since the signed-out row opens the sign-in view
        // instead.
        sections.push_back(new IosUserAccountHeaderFromProvider(m_deps, {}, page));
    } else {
        // The fixed header is enough here, because an auth change rebuilds the whole page. The
        // empty tap handler makes it an information row, so the account page does not lead to
        // itself.
        sections.push_back(new IosUserAccountHeader(info, {}, m_deps.openSignIn, page));
        if (!info->integrations.empty()) {
            std::vector<QWidget *> rows;
            for (const IntegrationWithMethod &integration : info->integrations) {
                IosSettingsListTileOptions row;
                row.title = integration.name;
                row.type = IosSettingsListTileType::info;
                row.trailingText = QStringLiteral("OAUTH");
                rows.push_back(new IosSettingsListTile(row));
            }
            sections.push_back(
                new IosSettingsSection(QStringLiteral("Connected Services"), {}, rows, page));
        }
        IosSettingsListTileOptions remove;
        remove.title = QStringLiteral("Delete Account");
        remove.type = IosSettingsListTileType::action;
        QPointer<AccountSettingsMobile> self(this);
        remove.onTap = [self] {
            if (self)
                self->confirmDeleteAccount();
        };
        auto *removeRow = new IosSettingsListTile(remove);
        removeRow->setObjectName(QStringLiteral("account_delete_row"));
        // The QLabel selector reaches the labels inside the row, which gives the text its red
        // colour without a special tile type.
        removeRow->setStyleSheet(QStringLiteral("QLabel { color: #FF3B30; }"));
        sections.push_back(new IosSettingsSection({},
            QStringLiteral("Deleting your account permanently removes all your data. This cannot "
                           "be undone."),
            {removeRow}, page));
    }
    sections.push_back(spacer(32, page));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sectionScroll(sections, page));
    replaceBody(m_layout, m_body, page);
}

void AccountSettingsMobile::confirmDeleteAccount()
{
    // The dialog may still be open when the page is closed or its rows are rebuilt. The callback
    // therefore watches the page, which survives a rebuild, and not the row that was tapped.
    QPointer<AccountSettingsMobile> self(this);
    VelmoraDialog::confirmDestructive(
        this,
        QStringLiteral("Are you sure you want to delete your account?\n\nThis action cannot be "
                       "undone. All your data and settings will be permanently removed."),
        QStringLiteral("Delete Account"),
        [self](std::optional<bool> answer) {
            // Deletion needs an explicit yes: an absent answer is treated like false and changes
            // nothing.
            if (self && answer && *answer)
                self->m_deps.settings->deleteAccount(self->m_context);
        },
        QStringLiteral("Cancel"), QStringLiteral("Delete Account"));
}

// Builds the list once. Which rows it has depends on the hooks set at this moment; of its parts,
// the account header is the one that follows sign-in and sign-out afterwards.
SettingsPageMobile::SettingsPageMobile(
    SettingsPageDependencies dependencies, SettingsContext *context, QWidget *parent)
    : QWidget(parent), m_deps(std::move(dependencies)), m_context(context)
{
    setObjectName(QStringLiteral("SettingsPageMobile"));
    std::vector<QWidget *> sections;
    QPointer<SettingsPageMobile> self(this);

    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("settings_mobile_title"));
    showText(title, l10n::navPageSettings);
    title->setStyleSheet(
        QStringLiteral("font-size: 28px; font-weight: 700; padding: 12px 20px 4px 20px;"));
    sections.push_back(title);

    // Only a signed-in user has an account page to open.
    sections.push_back(new IosUserAccountHeaderFromProvider(
        m_deps,
        [self] {
            // Sign-in is checked again at the time of the tap, because the list outlives a change
            // of user.
            if (self && self->m_deps.auth && self->m_deps.auth->userInfo())
                self->openRow(QStringLiteral("Account"));
        },
        this));

    std::vector<QWidget *> rows;
    for (const QString &name : rowTitles()) {
        // These two keys can be opened but are not in this group: the header above stands for the
        // account, and the licenses get a section of their own below.
        if (name == QStringLiteral("Licenses") || name == QStringLiteral("Account"))
            continue;
        IosSettingsListTileOptions row;
        const LocalizedText *text = rowText(name);
        row.title = text ? tx(*text) : name;
        const bool tags = name == QStringLiteral("Tags");
        if (tags)
            row.subtitle = tx(l10n::setManageTags);
        // The handler keeps the English key, not the shown title, so the row opens in any UI
        // language.
        row.onTap = [self, name] {
            if (self)
                self->openRow(name);
        };
        auto *tile = new IosSettingsListTile(row);
        followTileTexts(tile, text, tags ? &l10n::setManageTags : nullptr);
        rows.push_back(tile);
    }
    sections.push_back(new IosSettingsSection({}, {}, rows, this));

    // The same condition as in rowTitles, so the row appears just when openRow can open it.
    if (m_deps.licensesPage) {
        IosSettingsListTileOptions licenses;
        licenses.title = tx(l10n::navLicensesTitle);
        licenses.onTap = [self] {
            if (self)
                self->openRow(QStringLiteral("Licenses"));
        };
        auto *tile = new IosSettingsListTile(licenses);
        followTileTexts(tile, &l10n::navLicensesTitle);
        sections.push_back(new IosSettingsSection({}, {}, {tile}, this));
    }

    IosSettingsListTileOptions version;
    version.title = tx(l10n::setVersion);
    version.type = IosSettingsListTileType::info;
    const QString versionText = QCoreApplication::applicationVersion();
    // An application without a version set shows the loading text instead of an empty value.
    version.trailingText = versionText.isEmpty() ? tx(l10n::pdLoading) : versionText;
    auto *versionTile = new IosSettingsListTile(version);
    followTileTexts(versionTile, &l10n::setVersion);
    // The loading text is translated and is handed to showText; a real version number is the same
    // in every language and stays as set.
    if (versionText.isEmpty() && versionTile->trailingLabel())
        showText(versionTile->trailingLabel(), l10n::pdLoading);
    sections.push_back(new IosSettingsSection({}, {}, {versionTile}, this));

    // A theme that names no font family has nothing to attribute, so the line is left out.
    const QString family = appThemeOf(this).bodyMedium.family;
    if (!family.isEmpty()) {
        QLabel *font = secondaryLine({}, this, QStringLiteral("settings_font"));
        // The label starts empty and gets its text here. The sentence is composed around the
        // family name, so it is built anew by a function instead of being tied to a single text
        // entry.
        followUiLanguage(font, [font, family] { font->setText(fontAttributionText(family)); });
        sections.push_back(font);
    }
    sections.push_back(spacer(32, this));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sectionScroll(sections, this));
}

// Worked out anew on every call, so "Account" comes and goes with the signed-in user. With just
// tagsPage set and nobody signed in, the result is "General", "Tags".
QStringList SettingsPageMobile::rowTitles() const
{
    QStringList titles {QStringLiteral("General")};
    if (m_deps.athleteSettingsMobile)
        titles << QStringLiteral("Athlete");
    if (m_deps.customMetricsPage)
        titles << QStringLiteral("Custom Metrics");
    if (m_deps.customScriptsPage)
        titles << QStringLiteral("Custom Scripts");
    if (m_deps.tagsPage)
        titles << QStringLiteral("Tags");
    if (m_deps.licensesPage)
        titles << QStringLiteral("Licenses");
    if (m_deps.auth && m_deps.auth->userInfo())
        titles << QStringLiteral("Account");
    return titles;
}

// Returns false when the key is unknown or its page is unavailable, or when a hook gives no
// widget; nothing is pushed then.
bool SettingsPageMobile::openRow(const QString &title)
{
    // This check also protects the calls below: a key is listed only if its hook is set, and
    // calling an empty std::function would throw.
    if (!rowTitles().contains(title))
        return false;
    // Bodies are created without a parent, since they are to live in the pushed page and not in
    // this list.
    QWidget *body = nullptr;
    if (title == QStringLiteral("General"))
        body = new GeneralSettingsMobile(m_deps, m_context);
    else if (title == QStringLiteral("Athlete"))
        body = m_deps.athleteSettingsMobile(nullptr);
    else if (title == QStringLiteral("Custom Metrics"))
        body = m_deps.customMetricsPage(nullptr);
    else if (title == QStringLiteral("Custom Scripts"))
        body = m_deps.customScriptsPage(nullptr);
    else if (title == QStringLiteral("Tags"))
        body = m_deps.tagsPage(nullptr);
    else if (title == QStringLiteral("Licenses"))
        body = m_deps.licensesPage(nullptr);
    else if (title == QStringLiteral("Account"))
        body = new AccountSettingsMobile(m_deps, m_context);
    if (!body)
        return false;
    QWidget *pushed = MobileNavigationHelper::to(this, body, title);
    const LocalizedText *text = rowText(title);
    // The page was pushed with the English key as its title; where the title label can be found,
    // the translated text replaces it. Failing to find it does not make the call fail, as the page
    // is already open.
    if (pushed && text)
        if (auto *shownTitle = pushed->findChild<QLabel *>(QStringLiteral("pushed_page_title")))
            showText(shownTitle, *text);
    return true;
}

} // namespace velmora

#include "moc_settings_page_mobile.cpp"
