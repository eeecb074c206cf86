#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/value.h"
#include "views/commands/command.h"
#include "views/commands/global_command_service.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QListView;
class QVariantAnimation;
class QTimer;

namespace velmora {

class CommandListModel;
class ServiceRegistry;

/// The main navigation as the palette needs it, registered by the application shell.
struct CommandPaletteNavigation
{
    std::function<int()> shownPage;
    std::function<void(int)> showPage;
};

/// The assistant's chat window, registered by the chat window; without it there is no ask
/// entry.
struct AskAssistantHook
{
    QString assistantName;
    std::function<void(QWidget *context, const QString &query)> open;
};

/// The palette's text search: done gets the hits of the query on the interface thread, and
/// never when context has gone or the search failed (logged).
using PaletteSearch = std::function<void(
    QObject *context, const QString &query, std::function<void(QList<ValueMap>)> done)>;
/// The generic search over the registered database, run on a worker.
PaletteSearch genericPaletteSearch(ServiceRegistry &registry);

struct CommandPaletteServices
{
    GlobalCommandServices commands;
    /// The integrations ("polar", "oura", "garmin", "intervals") connected now.
    std::function<QSet<QString>()> activeIntegrations;
    /// The signed-in user's integration names; empty when signed out.
    std::function<QStringList()> connectedIntegrations;
    CommandPaletteNavigation navigation;
    PaletteSearch search;
    /// Whether the athlete's unit is miles; read on a worker with each search's hits.
    std::function<bool()> athleteUsesMiles;
    std::optional<AskAssistantHook> ask;
    std::function<void(const QString &sessionId)> openSession;
    std::function<void(const QString &sleepId, const QString &integration, const QString &title)>
        openSleep;
    std::function<void(const DateTime &date, const QString &integration, const QString &title)>
        openActivity;

    static CommandPaletteServices fromRegistry(ServiceRegistry &registry);
};

/// The palette view: the search field over the list of entries.
class CommandDialog : public QWidget
{
    Q_OBJECT
public:
    CommandDialog(std::vector<Command> commands, const CommandPaletteServices &services,
        bool mobile, std::function<void()> close, QWidget *parent = nullptr);
    ~CommandDialog() override;

    QLineEdit *searchField() const { return m_field; }
    QListView *list() const { return m_list; }
    const std::vector<Command> &displayed() const;
    int selectedIndex() const;
    /// Runs the selected entry, as Enter does.
    void executeSelected();
    /// True while the opening slide and fade run; keys and clicks reach the panel meanwhile.
    bool isEntering() const;
    /// The last search's hits have been shown.
    int shownSearchCount() const { return m_shownSearches; }

    QSize sizeHint() const override;

    static constexpr int kDebounceMs = 100;
    static constexpr int kPageSwitchDelayMs = 100;

Q_SIGNALS:
    /// A search's hits replaced the list.
    void searchShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void filterCommands(const QString &query);
    void showAll();
    void select(int index);
    Command askEntry(const QString &query) const;
    Command entryFromHit(const ValueMap &hit, bool miles);
    std::vector<Command> withAsk(const QString &query, std::vector<Command> rest) const;

    std::vector<Command> m_commands;
    CommandPaletteServices m_services;
    bool m_mobile;
    std::function<void()> m_close;
    QLineEdit *m_field;
    QListView *m_list;
    CommandListModel *m_model;
    QTimer *m_debounce;
    /// The context of the athlete unit reads, one per search shown.
    QObject *m_unitRead = nullptr;
    QVariantAnimation *m_entrance = nullptr;
    int m_generation = 0;
    int m_shownSearches = 0;
    /// Where the pointer was last seen over the list, in screen coordinates.
    QPoint m_pointerAt;
};

/// Opens the palette over context unless one is open or opening; returns at once. extra (the
/// global commands again, from the search box's hosts) is added after the filtered commands.
void showCommandDialog(QWidget *context, const CommandPaletteServices &services,
    std::optional<std::vector<Command>> extra = std::nullopt);
bool isCommandPaletteOpen();
/// The palette on screen, or null.
CommandDialog *openCommandDialog();

/// The "Refresh integrations" entry: every connected integration from local midnight 28 days
/// ago until now, side by side, without a toast.
Command refreshAllIntegrationsCommand(const CommandPaletteServices &services);

/// Registers the palette's hook for the shell (the search box's hosts, the hot key).
void registerCommandPalette(ServiceRegistry &registry);

} // namespace velmora
