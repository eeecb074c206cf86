#include "core/foundation/l10n/texts/agent_chat_texts.h"
#include "features/agent/providers/chat_history_provider.h"
#include "features/agent/ui/state/agent_chat_state_notifier.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/context_menu/velmora_context_menu.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "views/agent_chat_app/agent_chat_app.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace velmora {
namespace {

/// A text of the app-bar actions in the interface language.
QString chatText(const LocalizedText &text)
{
    return AppLocalizations::current().text(text);
}

// Where the information dialog's link leads.
const char *const kPrivacyPolicyUrl = "https://velmora.app/privacy";

constexpr int kRecentChats = 6;

VelmoraMenuItem menuItem(char32_t icon, const QString &label, std::function<void()> onTap)
{
    VelmoraMenuItem item;
    item.icon = icon;
    item.label = label;
    item.onTap = std::move(onTap);
    return item;
}

QString prettyJson(const ValueMap &map)
{
    return QString::fromUtf8(toJsonBytes(Value(map), 2));
}

QString dayHeading(const DateTime &when)
{
    const DateTime now = DateTime::nowLocal();
    const int days = when.calendarDaysTo(now);
    if (days == 0)
        return QStringLiteral("Today");
    if (days == 1)
        return QStringLiteral("Yesterday");
    return when.toQDateTime().date().toString(QStringLiteral("d MMM yyyy"));
}

} // namespace

QString conversationToPlainText(const AgentConversation &conversation)
{
    QString out;
    out += QStringLiteral("Conversation: ") + conversation.title + u'\n';
    out += QStringLiteral("Created: ") + conversation.createdAt.toIso8601String() + u'\n';
    out += QStringLiteral("Updated: ") + conversation.updatedAt.toIso8601String() + u'\n';
    for (const AgentMessage &m : conversation.messages) {
        if (m.type != AgentMessageType::user && m.type != AgentMessageType::assistant)
            continue;
        out += u'\n';
        out += (m.type == AgentMessageType::user ? QStringLiteral("User")
                                                 : QStringLiteral("Assistant"))
            + QStringLiteral(" (") + m.timestamp.toIso8601String() + QStringLiteral(")\n");
        out += (m.content.trimmed().isEmpty() ? QStringLiteral("(empty)") : m.content) + u'\n';
        if (!m.attachments.isEmpty()) {
            out += QStringLiteral("\nAttachments:\n");
            for (const AgentAttachmentRef &a : m.attachments)
                out += QStringLiteral("- ") + a->getDisplayName() + u'\n';
        }
        if (!m.toolResults.isEmpty()) {
            out += QStringLiteral("\nTool Results:\n");
            for (const AgentToolResultRef &r : m.toolResults) {
                ValueMap object {{QStringLiteral("tool"), Value(r->toolName)},
                    {QStringLiteral("success"), Value(r->success)}};
                if (r->arguments && !r->arguments->isEmpty())
                    object.insert(QStringLiteral("arguments"), Value(*r->arguments));
                if (!r->result.isNull())
                    object.insert(QStringLiteral("result"), r->result);
                if (r->error)
                    object.insert(QStringLiteral("error"), Value(*r->error));
                if (r->messageToUser)
                    object.insert(QStringLiteral("messageToUser"), Value(*r->messageToUser));
                out += prettyJson(object) + u'\n';
            }
        }
    }
    while (!out.isEmpty() && out.back().isSpace())
        out.chop(1);
    return out;
}

AgentChatAppBarActions::AgentChatAppBarActions(
    std::function<AgentChatApp *()> chat, bool compact, QWidget *parent)
    : QWidget(parent), m_chat(std::move(chat)), m_compact(compact)
{
    setObjectName(QStringLiteral("AgentChatAppBarActions"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *history = new VelmoraIconButton(
        glyph::history, [this] { showHistoryMenu(); }, QStringLiteral("Recent chats"), 16, this);
    history->setObjectName(QStringLiteral("ChatHistoryDropdown"));
    row->addWidget(history);
    auto *copy = new VelmoraIconButton(
        glyph::copy, [this] { copyCurrentConversationToClipboard(); },
        chatText(l10n::chatCopyConversation), 16, this);
    copy->setObjectName(QStringLiteral("CopyConversation"));
    row->addWidget(copy);
    if (!m_compact) {
        auto *info = new VelmoraIconButton(
            glyph::info, [this] { showPrivacyInfo(); }, chatText(l10n::chatInformation), 16, this);
        info->setObjectName(QStringLiteral("ChatInformation"));
        row->addWidget(info);
    }
    auto *fresh = new VelmoraIconButton(
        glyph::plus, [this] { startNewConversation(); }, chatText(l10n::chatNewConversation), 16,
        this);
    fresh->setObjectName(QStringLiteral("NewConversation"));
    row->addWidget(fresh);
    auto *options
        = new VelmoraIconButton(glyph::ellipsisVertical, {}, chatText(l10n::chatOptions), 16, this);
    options->setObjectName(QStringLiteral("ChatOptions"));
    options->setOnPressed([this, options] {
        const QRect button(options->mapTo(options->window(), QPoint(0, 0)), options->size());
        const int overlay = options->window()->width();
        const int left = std::clamp(button.right() - 236, 12, std::max(12, overlay - 248));
        showVelmoraContextMenu(
            this, overflowItems(), QRect(left, button.bottom(), 236, 0), [](VoidResult) {},
            VelmoraMobileMenuPresentation::anchored);
    });
    row->addWidget(options);
}

AgentChatService *AgentChatAppBarActions::serviceOf(AgentChatApp *app)
{
    if (!app)
        return nullptr;
    if (AgentChatService *bound = app->provider().chatService())
        return bound;
    return app->page() ? app->page()->chatService() : nullptr;
}

void AgentChatAppBarActions::startNewConversation()
{
    if (AgentChatService *service = serviceOf(m_chat()))
        service->startNewConversation();
}

void AgentChatAppBarActions::copyCurrentConversationToClipboard()
{
    AgentChatApp *app = m_chat();
    if (!app)
        return;
    const auto &conversation = app->notifier()->state().currentConversation;
    if (conversation && !conversation->messages.isEmpty()) {
        QGuiApplication::clipboard()->setText(conversationToPlainText(*conversation));
        showVelmoraSnackbar(this, QStringLiteral("Success"), chatText(l10n::chatConversationCopied),
            SnackbarType::success);
    } else {
        showVelmoraSnackbar(
            this, QStringLiteral("Info"), chatText(l10n::chatNothingToCopy), SnackbarType::info);
    }
}

void AgentChatAppBarActions::showPrivacyInfo()
{
    VelmoraDialogOptions options;
    options.title = QStringLiteral("AI Chat Feature Information");
    DialogContent<bool> content = [this](QWidget *parent, DialogCloser<bool>) -> QWidget * {
        auto *box = new QWidget(parent);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        const auto add = [&](const QString &text, bool bold = false) {
            auto *label = new QLabel(text, box);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft);
            if (bold)
                label->setStyleSheet(QStringLiteral("font-weight: 600;"));
            column->addWidget(label);
            return label;
        };
        add(QStringLiteral("When using the AI chat feature, your messages are sent to the AI "
                           "model for processing. Chat history is stored locally on your device."));
        add(QStringLiteral("Important details:"), true);
        add(QStringLiteral("• Chat history is stored locally on your device"));
        add(QStringLiteral("• Your data is not stored on Velmora servers after the session"));
        add(QStringLiteral("• Data is not permanently stored remotely"));
        auto *link = add(QStringLiteral("<a href=\"policy\">View our Privacy Policy</a>"));
        link->setTextFormat(Qt::RichText);
        connect(link, &QLabel::linkActivated, this, [this] {
            if (!QDesktopServices::openUrl(QUrl(QString::fromLatin1(kPrivacyPolicyUrl))))
                showVelmoraSnackbar(this, QStringLiteral("Info"),
                    QStringLiteral("Could not open privacy policy link"), SnackbarType::info);
        });
        return box;
    };
    VelmoraDialog::show<bool>(this, content, options,
        {{QStringLiteral("Got it"), true, VelmoraDialogActionStyle::primary}},
        [](std::optional<bool>) {});
}

std::vector<VelmoraMenuItem> AgentChatAppBarActions::overflowItems()
{
    std::vector<VelmoraMenuItem> items;
    if (m_compact)
        items.push_back(
            menuItem(glyph::info, chatText(l10n::chatInformation), [this] { showPrivacyInfo(); }));
    items.push_back(menuItem(
        glyph::trash, QStringLiteral("Clear All Conversations"), [this] { showClearAllDialog(); }));
    return items;
}

void AgentChatAppBarActions::showClearAllDialog()
{
    QPointer<AgentChatAppBarActions> self(this);
    VelmoraDialog::alert<bool>(this, QStringLiteral("Clear All Conversations"),
        QStringLiteral(
            "Are you sure you want to clear all conversations? This action cannot be undone."),
        {{QStringLiteral("Cancel"), false, VelmoraDialogActionStyle::cancel},
            {QStringLiteral("Clear All"), true, VelmoraDialogActionStyle::destructive}},
        [self](std::optional<bool> yes) {
            if (self && yes && *yes)
                self->clearAllConversations();
        });
}

void AgentChatAppBarActions::clearAllConversations()
{
    AgentChatApp *app = m_chat();
    if (!app)
        return;
    AgentChatStateNotifier *notifier = app->notifier();
    ChatHistoryProvider *history = app->historyProvider();
    QPointer<AgentChatStateNotifier> guard(notifier);
    QStringList ids;
    for (const AgentConversation &c : notifier->state().conversations)
        ids << c.id;
    if (notifier->state().currentConversation)
        ids << notifier->state().currentConversation->id;
    if (AgentChatService *service = serviceOf(app))
        service->clearAllConversations();
    else
        notifier->clearAllConversations();
    // The confirmation promises what cannot be undone: the stored files and the index go too,
    // read afresh so that conversations of other windows are not missed.
    history->refresh([guard, history, ids] {
        if (!guard)
            return;
        QStringList all = ids;
        for (const ConversationMetadata &m : history->conversations())
            all << m.id;
        all.removeDuplicates();
        for (const QString &id : all)
            guard->deleteConversationFromHistory(id);
    });
}

void AgentChatAppBarActions::openConversation(const QString &id)
{
    if (AgentChatApp *app = m_chat())
        app->notifier()->loadConversationFromHistory(id);
}

std::vector<VelmoraMenuItem> AgentChatAppBarActions::historyItems()
{
    std::vector<VelmoraMenuItem> items;
    AgentChatApp *app = m_chat();
    if (!app)
        return items;
    items.push_back(
        menuItem(glyph::plus, tr("New conversation"), [this] { startNewConversation(); }));
    const auto &all = app->historyProvider()->conversations();
    for (size_t i = 0; i < all.size() && i < size_t(kRecentChats); ++i) {
        const QString id = all[i].id;
        items.push_back(
            menuItem(0, all[i].title.isEmpty() ? QStringLiteral("New Chat") : all[i].title,
                [this, id] { openConversation(id); }));
    }
    if (all.size() > size_t(kRecentChats))
        items.push_back(menuItem(glyph::history,
            QStringLiteral("View all %1 chats").arg(all.size()), [this] { showHistoryDialog(); }));
    return items;
}

void AgentChatAppBarActions::showHistoryMenu()
{
    AgentChatApp *app = m_chat();
    if (!app)
        return;
    auto *button = findChild<QWidget *>(QStringLiteral("ChatHistoryDropdown"));
    const QRect anchor(button->mapTo(button->window(), QPoint(0, button->height())), QSize(1, 1));
    QPointer<AgentChatAppBarActions> self(this);
    // The list as stored now, not as this window last saw it.
    app->historyProvider()->refresh([self, anchor] {
        if (self)
            showVelmoraContextMenu(
                self, self->historyItems(), anchor, [](VoidResult) {},
                VelmoraMobileMenuPresentation::anchored);
    });
}

void AgentChatAppBarActions::showHistoryDialog()
{
    AgentChatApp *app = m_chat();
    if (!app)
        return;
    QPointer<ChatHistoryProvider> history(app->historyProvider());
    QPointer<AgentChatStateNotifier> notifier(app->notifier());
    VelmoraDialogOptions options;
    options.title = QStringLiteral("Chat History");
    options.maxWidth = 560;
    DialogContent<QString> content
        = [history, notifier](QWidget *parent, DialogCloser<QString> close) -> QWidget * {
        auto *box = new QWidget(parent);
        box->setObjectName(QStringLiteral("ChatHistoryDialog"));
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        auto *search = new QLineEdit(box);
        search->setObjectName(QStringLiteral("ChatHistorySearch"));
        search->setPlaceholderText(QStringLiteral("Search chats"));
        column->addWidget(search);
        auto *scroll = new QScrollArea(box);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setMinimumHeight(360);
        auto *list = new QWidget;
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        scroll->setWidget(list);
        column->addWidget(scroll, 1);
        auto rebuild = std::make_shared<std::function<void()>>();
        *rebuild = [=] {
            while (QLayoutItem *item = rows->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            if (!history)
                return;
            QString heading;
            for (const ConversationMetadata &m : history->searchConversations(search->text())) {
                const QString day = dayHeading(m.updatedAt);
                if (day != heading) {
                    heading = day;
                    auto *label = new QLabel(day, list);
                    label->setObjectName(QStringLiteral("ChatHistoryGroup"));
                    label->setStyleSheet(QStringLiteral("font-weight: 600; padding-top: 8px;"));
                    rows->addWidget(label);
                }
                auto *row = new QWidget(list);
                auto *line = new QHBoxLayout(row);
                line->setContentsMargins(0, 0, 0, 0);
                auto *open = new VelmoraTextButton(
                    m.title.isEmpty() ? QStringLiteral("New Chat") : m.title,
                    [close, id = m.id] { close(id); }, row);
                line->addWidget(open, 1);
                auto *remove
                    = new VelmoraIconButton(glyph::trash, {}, QStringLiteral("Delete"), 14, row);
                remove->setObjectName(QStringLiteral("ChatHistoryDelete"));
                remove->setOnPressed([notifier, id = m.id, rebuild] {
                    if (notifier)
                        notifier->deleteConversationFromHistory(id, [rebuild] { (*rebuild)(); });
                });
                line->addWidget(remove);
                rows->addWidget(row);
            }
            rows->addStretch(1);
        };
        QObject::connect(search, &QLineEdit::textChanged, box, [rebuild] { (*rebuild)(); });
        (*rebuild)();
        return box;
    };
    QPointer<AgentChatAppBarActions> self(this);
    VelmoraDialog::show<QString>(this, content, options, {}, [self](std::optional<QString> id) {
        if (self && id)
            self->openConversation(*id);
    });
}

} // namespace velmora
