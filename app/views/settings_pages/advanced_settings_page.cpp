/*
 * Builds the advanced settings form as three cards (assistant address, map tile server, local HTTP
 * API) and saves it. Typing and switch clicks go to the controller; its changed signal comes back
 * to refresh and its textsChanged to loadTexts. The tile server bypasses the controller: the
 * page's own services read and write it in the background. save checks the fields, sends off the
 * tile server, stores the settings through the notifier and then restarts the server with what was
 * stored.
 */
#include "views/settings_pages/advanced_settings_page.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/common/user_errors.h"
#include "core/foundation/common/write_lanes.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/error_texts.h"
#include "core/foundation/l10n/texts/map_texts.h"
#include "core/foundation/l10n/texts/navigation_texts.h"
#include "core/foundation/l10n/texts/notice_texts.h"
#include "core/foundation/l10n/texts/onboarding_texts.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/form/settings_forms.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/slippy_map/tile_source.h"
#include "kit/ui_kit/utils/ui_language.h"
#include "stores/settings/settings_notifier.h"
#include "views/settings_pages/advanced_settings_controller.h"
#include "views/settings_pages/settings_page_parts.h"
#include "views/settings_pages/settings_page_rules.h"
#include "views/storage_dialogs/settings_dialog_context.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The toggle is created without a parent; the row adopts it here and from then on owns it. The
// texts take all spare width, which pushes the toggle to the right edge.
QWidget *switchLine(
    const QString &title, const QString &subtitle, VelmoraSwitch *toggle, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *titleLabel = settingsTitleLabel(title, row);
    texts->addWidget(titleLabel);
    texts->addWidget(
        settingsLabel(subtitle, QStringLiteral("bodySmall"), row, appThemeOf(parent).iconColor));
    line->addLayout(texts, 1);
    toggle->setParent(row);
    line->addWidget(toggle, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

// Builds every card before connecting to the controller, because loadTexts and refresh write
// straight to the port, credential, status and switch widgets.
AdvancedSettingsPage::AdvancedSettingsPage(std::shared_ptr<AdvancedSettingsController> controller,
    AdvancedSettingsPageServices services, QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller)), m_services(std::move(services)),
      m_context(std::make_unique<WidgetSettingsContext>(this, RestoreDialogServices {}))
{
    setObjectName(QStringLiteral("AdvancedSettingsPage"));
    const AppTheme theme = appThemeOf(parent ? parent : this);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(20);

    QVBoxLayout *assistant = nullptr;
    QWidget *assistantCard = settingsCard(body, &assistant);
    assistant->addWidget(
        settingsLabel(tx(l10n::navAssistantName), QStringLiteral("titleMedium"), assistantCard));
    assistant->addWidget(settingsLabel(
        tx(l10n::advAssistantHelp), QStringLiteral("bodySmall"), assistantCard, theme.iconColor));
    TextInputOptions url;
    url.label = tx(l10n::advAssistantAddress);
    url.hint = QStringLiteral("https://");
    url.onChanged = [this](const QString &text) { m_controller->setLlmUrl(text); };
    m_llmUrl = new VelmoraTextField(url, assistantCard);
    m_llmUrl->setObjectName(QStringLiteral("advanced_llm_url"));
    assistant->addWidget(m_llmUrl);
    column->addWidget(assistantCard);

    const AppLocalizations &texts = AppLocalizations::current();
    QVBoxLayout *maps = nullptr;
    QWidget *mapsCard = settingsCard(body, &maps);
    maps->addWidget(
        settingsLabel(texts(l10n::mapTilesTitle), QStringLiteral("titleMedium"), mapsCard));
    QLabel *mapsHelp = settingsLabel(
        texts(l10n::mapTilesHelp), QStringLiteral("bodySmall"), mapsCard, theme.iconColor);
    mapsHelp->setWordWrap(true);
    maps->addWidget(mapsHelp);
    TextInputOptions tiles;
    tiles.label = texts(l10n::mapTilesServerLabel);
    tiles.hint = QString::fromLatin1(kDefaultTileServer);
    m_tileServer = new VelmoraTextField(tiles, mapsCard);
    m_tileServer->setObjectName(QStringLiteral("advanced_map_tile_server"));
    m_tileServer->setEnabled(false); // until the stored value is read
    maps->addWidget(m_tileServer);
    // Only fills the field; the default is stored when the user saves.
    auto *useDefault = new VelmoraTextButton(
        texts(l10n::mapTilesUseDefault),
        [this] { m_tileServer->setText(QString::fromLatin1(kDefaultTileServer)); }, mapsCard);
    useDefault->setObjectName(QStringLiteral("advanced_map_tile_default"));
    maps->addWidget(useDefault, 0, Qt::AlignLeft);
    column->addWidget(mapsCard);
    // Owner of both the tile server's read below and its write in saveTileServer. As a child of
    // the page it is deleted along with it.
    m_tileServerWork = new QObject(this);
    // Without a reader the field stays disabled and m_tileServerLoaded stays false, so
    // saveTileServer writes nothing either.
    if (m_services.mapTileServer) {
        QPointer<AdvancedSettingsPage> self(this);
        runInBackground(m_tileServerWork, m_services.mapTileServer, [self](const QString &server) {
            if (!self)
                return;
            self->m_tileServer->setText(server);
            self->m_tileServer->setEnabled(true);
            self->m_tileServerLoaded = true;
        });
    }

    QVBoxLayout *api = nullptr;
    QWidget *apiCard = settingsCard(body, &api);
    api->addWidget(settingsLabel(tx(l10n::advHttpApi), QStringLiteral("titleMedium"), apiCard));
    m_status = settingsLabel({}, QStringLiteral("bodySmall"), apiCard, theme.iconColor,
        QStringLiteral("advanced_api_status"));
    api->addWidget(m_status);
    m_enabledSwitch = new VelmoraSwitch;
    m_enabledSwitch->setObjectName(QStringLiteral("advanced_api_enabled"));
    // clicked comes from the user's action and not from setChecked, so refresh can set the switch
    // without calling back into the controller. The sign-in switch relies on the same.
    connect(m_enabledSwitch, &QAbstractButton::clicked, this,
        [this](bool on) { m_controller->setEnabled(on); });
    api->addWidget(switchLine(
        tx(l10n::advEnableHttpApi), tx(l10n::advEnableHttpApiHelp), m_enabledSwitch, apiCard));
    TextInputOptions port;
    port.label = tx(l10n::advPort);
    port.hint = QStringLiteral("1024-65535");
    port.onChanged = [this](const QString &text) { m_controller->setPortText(text); };
    m_port = new VelmoraTextField(port, apiCard);
    m_port->setObjectName(QStringLiteral("advanced_api_port"));
    api->addWidget(m_port);
    m_authSwitch = new VelmoraSwitch;
    m_authSwitch->setObjectName(QStringLiteral("advanced_api_auth"));
    connect(m_authSwitch, &QAbstractButton::clicked, this,
        [this](bool on) { m_controller->setUseAuthentication(on); });
    api->addWidget(switchLine(
        tx(l10n::advRequireSignIn), tx(l10n::advRequireSignInHelp), m_authSwitch, apiCard));
    // Both credential fields sit in one widget so that refresh shows or hides them together;
    // hiding keeps their text.
    m_credentials = new QWidget(apiCard);
    auto *credentials = new QVBoxLayout(m_credentials);
    credentials->setContentsMargins(0, 0, 0, 0);
    credentials->setSpacing(10);
    TextInputOptions user;
    user.label = tx(l10n::advUserName);
    user.onChanged = [this](const QString &text) { m_controller->setUsername(text); };
    m_username = new VelmoraTextField(user, m_credentials);
    m_username->setObjectName(QStringLiteral("advanced_api_username"));
    credentials->addWidget(m_username);
    TextInputOptions pass;
    pass.label = tx(l10n::onbPassword);
    pass.obscured = true;
    pass.onChanged = [this](const QString &text) { m_controller->setPassword(text); };
    m_password = new VelmoraTextField(pass, m_credentials);
    m_password->setObjectName(QStringLiteral("advanced_api_password"));
    credentials->addWidget(m_password);
    api->addWidget(m_credentials);
    // A keychain that refused the read leaves the API off for this user until it is typed again.
    m_passwordUnreadable
        = settingsLabel(tx(l10n::advPasswordUnreadable), QStringLiteral("bodySmall"), apiCard,
            theme.scheme.error, QStringLiteral("advanced_password_unreadable"));
    m_passwordUnreadable->setWordWrap(true);
    m_passwordUnreadable->hide();
    api->addWidget(m_passwordUnreadable);
    column->addWidget(apiCard);

    m_errorLabel = settingsLabel({}, QStringLiteral("bodyMedium"), body, theme.scheme.error,
        QStringLiteral("advanced_error"));
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);
    m_saveButton = new VelmoraButton(
        tx(l10n::commonSave), [this] { save(); }, body);
    m_saveButton->setObjectName(QStringLiteral("advanced_save"));
    column->addWidget(m_saveButton, 0, Qt::AlignRight);
    column->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(m_controller.get(), &AdvancedSettingsController::changed, this,
        &AdvancedSettingsPage::refresh);
    connect(m_controller.get(), &AdvancedSettingsController::textsChanged, this,
        &AdvancedSettingsPage::loadTexts);
    // The controller filled its fields in its constructor, before this page could connect, so the
    // first load is made by hand.
    loadTexts();
    // The status and a shown error are composed texts: they are written again in the language.
    onUiLanguageChange(this, [this] {
        refresh();
        setError(retranslatedText(m_error));
    });
    // Filled just this once: loadTexts leaves the address out, so a later change of the stored
    // settings does not replace what is being typed here.
    m_llmUrl->setText(m_controller->llmUrl());
    // The ready hook after the first frame.
    QPointer<AdvancedSettingsController> ready(m_controller.get());
    // Queued with the page as context, so the call is dropped if the page is deleted first; the
    // QPointer covers the controller going first. onReady then syncs from the stored settings,
    // which brings loadTexts round again.
    QMetaObject::invokeMethod(
        this,
        [ready] {
            if (ready)
                ready->onReady();
        },
        Qt::QueuedConnection);
}

// The controller outlives the page (the registry holds it), so the page leaves it following.
AdvancedSettingsPage::~AdvancedSettingsPage() = default;

QString AdvancedSettingsPage::statusText() const
{
    return m_status->text();
}

// Ends in refresh because the switches, the status and the password notice depend on the same
// controller state as the texts.
void AdvancedSettingsPage::loadTexts()
{
    m_port->setText(m_controller->portText());
    m_username->setText(m_controller->username());
    m_password->setText(m_controller->password());
    refresh();
}

// Leaves the text fields alone, because changed can arrive in the middle of an edit: deleting the
// last digit of 19001 leaves 1900, a valid port, and the controller signals at once.
void AdvancedSettingsPage::refresh()
{
    const AdvancedSettingsController &c = *m_controller;
    m_enabledSwitch->setChecked(c.isEnabled());
    m_authSwitch->setChecked(c.useAuthentication());
    m_credentials->setVisible(c.useAuthentication());
    m_status->setText(
        c.isRunning() ? tx(l10n::advRunningAt).arg(c.port()) : tx(l10n::advNotRunning));
    // A user without a password keeps the API off, whether the keychain could not give the
    // password or did not take it.
    bool noPassword = false;
    // The notice follows the stored settings, not the form: typing a password does not hide it,
    // storing one does. Without a notifier it stays hidden.
    if (const auto &holder = c.settingsNotifier()) {
        const HttpServerSettings &server = holder->settings().httpServer;
        noPassword = server.username && !server.password;
        m_passwordUnreadable->setText(tx(
            server.passwordUnreadable ? l10n::advPasswordUnreadable : l10n::advPasswordNotStored));
    }
    m_passwordUnreadable->setVisible(noPassword);
}

// Keeps the text in m_error so that a language change can write it again; an empty text hides the
// label.
void AdvancedSettingsPage::setError(const QString &text)
{
    m_error = text;
    m_errorLabel->setText(text);
    m_errorLabel->setVisible(!text.isEmpty());
}

// Ends a save that had set m_saving. The guard is released before the signal, so a listener may
// start another save from saveFinished.
void AdvancedSettingsPage::finish(bool ok)
{
    m_saving = false;
    m_saveButton->setEnabledFlag(true);
    Q_EMIT saveFinished(ok);
}

// Runs beside the settings save: its outcome does not reach saveFinished, and a failure shows only
// in the error label.
void AdvancedSettingsPage::saveTileServer(const QString &server)
{
    // Until the stored value has been read the field does not show it, and saving would overwrite
    // it with whatever the field holds.
    if (!m_tileServerLoaded || !m_services.saveMapTileServer)
        return;
    QPointer<AdvancedSettingsPage> self(this);
    // Both functions are copied out so that the callbacks need not reach them through the page;
    // self is tested only for the error text.
    auto store = m_services.saveMapTileServer;
    auto apply = m_services.applyMapTileServer;
    writeInBackground(
        write_lanes::preferences(), m_tileServerWork, [store, server] { return store(server); },
        [self, apply](VoidResult stored) {
            if (stored.isFailure()) {
                if (self)
                    self->setError(stored.error().message);
                return;
            }
            // Applied only after the store succeeded, so the server in use does not run ahead of
            // the stored one.
            if (apply)
                apply();
        });
}

// All field checks come before the first write, so a refused field leaves everything stored as it
// was. The first failing check sets its message and emits saveFinished(false).
void AdvancedSettingsPage::save()
{
    // A second call during a running save is ignored and emits nothing; the running one still
    // reports its own end.
    if (m_saving)
        return;
    const auto port = parseHttpApiPort(m_port->text().trimmed());
    if (!port) {
        setError(tx(l10n::advPortInvalid));
        return Q_EMIT saveFinished(false);
    }
    const bool authenticate = m_controller->useAuthentication();
    const QString username = m_username->text().trimmed();
    // Taken untrimmed, since spaces can belong to a password. The user name is trimmed, so one
    // made only of spaces counts as missing.
    const QString password = m_password->text();
    if (authenticate && (username.isEmpty() || password.isEmpty())) {
        setError(tx(l10n::advCredentialsMissing));
        return Q_EMIT saveFinished(false);
    }
    const QString tileServer = m_tileServer->text().trimmed();
    // An empty field passes without asking acceptedServer and is handed on as empty text.
    if (!tileServer.isEmpty() && TileSource::acceptedServer(tileServer).isEmpty()) {
        setError(AppLocalizations::current()(l10n::mapTilesRefused));
        return Q_EMIT saveFinished(false);
    }
    // Cleared before the tile server's write starts, so an error that write reports later is not
    // wiped.
    setError({});
    saveTileServer(tileServer);

    const std::shared_ptr<SettingsNotifier> &holder = m_controller->settingsNotifier();
    // The tile server does not need the notifier and has already been sent off by now.
    if (!holder) {
        setError(tx(l10n::advSettingsNotLoaded));
        return Q_EMIT saveFinished(false);
    }
    // Starts from a copy of the current settings, so whatever this form does not edit is carried
    // over unchanged.
    SettingsModel next = holder->settings();
    const QString url = m_llmUrl->text().trimmed();
    // A blank address is stored as no value, not as an empty string.
    next.customLLMUrl = url.isEmpty() ? std::nullopt : std::optional<QString>(url);
    next.httpServer.enabled = m_controller->isEnabled();
    next.httpServer.port = *port;
    // Switching sign-in off removes the stored user name and password together. A name left
    // without its password would count as missing credentials in refresh.
    next.httpServer.username = authenticate ? std::optional<QString>(username) : std::nullopt;
    next.httpServer.password = authenticate ? std::optional<QString>(password) : std::nullopt;
    next.httpServer.passwordUnreadable = false;

    // Set only after the checks, because their early returns do not pass through finish and would
    // leave the guard up.
    m_saving = true;
    m_saveButton->setEnabledFlag(false);
    QPointer<AdvancedSettingsPage> self(this);
    // The lambda holds its own copy of the shared pointer, so the notifier is still there when the
    // result arrives, even if the page is not.
    holder->saveSettingsInBackground(next, m_context.get(), [self, holder](VoidResult saved) {
        if (!self)
            return;
        if (saved.isFailure()) {
            // The holder has told the user; the form keeps what was typed.
            self->setError(isKeychainUnavailable(saved.error())
                    ? AppLocalizations::current()(l10n::errKeychainPasswordNotSaved)
                    : tx(l10n::advSaveFailed).arg(saved.error().message));
            // A refused password leaves the rest stored: the running server follows what was
            // stored, so an API that was open does not stay open for a user it cannot check.
            auto restart = self->m_services.restartServer;
            // Other failures, or a page without a restart service, end here and leave the running
            // server as it is.
            if (!saved.error().is(FailureKind::passwordNotSaved) || !restart)
                return self->finish(false);
            const HttpServerSettings stored = holder->settings().httpServer;
            // The restart's own result is ignored: the save has already failed, and the message
            // about the password should stay on show.
            runInBackground(
                self.data(), [restart, stored] { return restart(stored); },
                [self](VoidResult) { self->finish(false); });
            return;
        }
        // Read back from the notifier after the save and copied by value, because the restart uses
        // it in the background.
        const HttpServerSettings applied = holder->settings().httpServer;
        auto restart = self->m_services.restartServer;
        if (!restart)
            return self->finish(true);
        runInBackground(
            self.data(), [restart, applied] { return restart(applied); },
            [self](VoidResult restarted) {
                // The settings are already stored at this point, so saveFinished(false) can also
                // mean that only the server's start failed.
                if (restarted.isFailure()) {
                    self->setError(tx(l10n::advApiNotStarted).arg(restarted.error().message));
                    return self->finish(false);
                }
                self->finish(true);
            });
    });
}

} // namespace velmora

#include "moc_advanced_settings_page.cpp"
