/*
 * Builds the row of chat buttons and the menus and dialogs behind them, and turns a conversation
 * into the text that is copied. The row holds no chat of its own: an action asks the stored
 * callback for the window when it runs, then works through that window's service, notifier or
 * history provider. Dialogs, refreshes and deletions answer later through callbacks, so the bar,
 * the provider and the notifier are held there by guarded pointers and checked first. The history
 * dialog closes with the id of the tapped conversation, and only then does the bar load it; its
 * list is torn down and refilled on a search edit or a deletion.
 */
#include "core/foundation/l10n/texts/agent_chat_texts.h"

#include "core/foundation/l10n/texts/assistant_chat_texts.h"
#include "core/foundation/l10n/texts/assistant_page_texts.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "features/agent/providers/chat_history_provider.h"
#include "features/agent/ui/state/agent_chat_state_notifier.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/context_menu/velmora_context_menu.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/utils/width_classes.h"
#include "views/agent_chat_app/agent_chat_app.h"
#include "views/agent_messages/message_parts.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {
namespace {

/// A text of the app-bar actions in the interface language.
QString chatText(const LocalizedText &text)
{
    return AppLocalizations::current().text(text);
}

// Where the information dialog's link leads.
const char *const kPrivacyPolicyUrl = "https://velmora.app/privacy";

// The most conversations the drop-down lists by title. With 6 stored, all are listed and nothing
// follows; with 7, six are listed and an item that opens the full dialog is added.
constexpr int kRecentChats = 6;

// Conversation entries pass 0 as the icon where the command entries pass a glyph.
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

/// The dialog's groups by the local day of the last update: "Today", "Yesterday", "This Week"
/// (from Monday, and any later day), "Older"; empty groups left out, each in the list's order.
std::vector<std::pair<QString, std::vector<ConversationMetadata>>> historyDateGroups(
    const std::vector<ConversationMetadata> &list, const DateTime &now)
{
    // The caller passes a local time, so this is the user's calendar day and compares directly
    // with the local days taken from the list.
    const QDate today = now.date();
    const QDate yesterday = today.addDays(-1);
    // Counts back to Monday, which has weekday 1: on a Wednesday (3) this is two days ago, on a
    // Monday it is today itself.
    const QDate weekStart = today.addDays(-(now.weekday() - 1));
    // The order here is both the order on screen and the meaning of the index 0 to 3 chosen below,
    // so the two must change together.
    std::vector<std::pair<QString, std::vector<ConversationMetadata>>> groups {
        {tx(l10n::achToday), {}}, {tx(l10n::achYesterday), {}}, {tx(l10n::achThisWeek), {}},
        {tx(l10n::achOlder), {}}};
    for (const ConversationMetadata &m : list) {
        const QDate day = m.updatedAt.toLocal().date();
        // Today and yesterday are tested before the week because they usually lie inside it too.
        // On a Monday, yesterday is a Sunday before weekStart and still lands in group 1. On a
        // Thursday, the Tuesday before gives 2 and the Sunday before gives 3. A day after today
        // passes the week test and gives 2.
        const int at = day == today ? 0 : day == yesterday ? 1 : day >= weekStart ? 2 : 3;
        groups[size_t(at)].second.push_back(m);
    }
    // Runs only after the filling, since removing a group earlier would shift the indices used
    // above.
    std::erase_if(groups, [](const auto &g) { return g.second.empty(); });
    return groups;
}

/// One line of text cut with an ellipsis to the width it is given.
class ElidedLabel : public QLabel
{
public:
    // The weight is a QFont weight such as 400 or 600. Without a colour the label keeps the text
    // colour it inherits.
    ElidedLabel(QString text, int weight, std::optional<QColor> colour, QWidget *parent)
        : QLabel(parent), m_full(std::move(text))
    {
        if (colour) {
            // The colour goes into a palette role that the label is switched to, so the ordinary
            // text role of its palette stays as it was.
            setForegroundRole(QPalette::BrightText);
            QPalette p = palette();
            p.setColor(QPalette::BrightText, *colour);
            setPalette(p);
        }
        QFont f = font();
        f.setWeight(QFont::Weight(weight));
        setFont(f);
        // The layout alone decides the width. With a policy that honours the size hint, a long
        // title would push the row wider instead of being cut.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setTextFormat(Qt::PlainText); // a title or preview of the user's own words
        setToolTip(m_full);
        setText(m_full);
    }
    const QString &fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Cuts from m_full and not from the text on show, so a label that grows again gets back
        // the words it had lost.
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

/// A dialog row: tapped to open its conversation; the current one is tinted.
class HistoryRow : public QWidget
{
public:
    HistoryRow(bool current, QColor tint, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_current(current), m_tint(tint), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Rows other than the current one paint nothing and show the list's background.
        if (!m_current)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_tint);
        p.drawRoundedRect(rect(), 8, 8);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Counts as a tap only when the left button is let go inside the row, so pressing and
        // dragging off cancels it. The callback comes last because it closes the dialog this row
        // belongs to.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && m_onTap)
            m_onTap();
    }

private:
    bool m_current;
    QColor m_tint;
    std::function<void()> m_onTap;
};

} // namespace

// Writes three heading lines (title, created, updated), then for each user or assistant message a
// blank line, a line with the role and the time in brackets, and the content, followed by
// attachments and tool results where there are any. Labels come from the interface language, times
// are ISO 8601.
QString conversationToPlainText(const AgentConversation &conversation)
{
    QString out;
    out += tx(l10n::achCopyConversation).arg(conversation.title) + u'\n';
    out += tx(l10n::achCopyCreated).arg(conversation.createdAt.toIso8601String()) + u'\n';
    out += tx(l10n::achCopyUpdated).arg(conversation.updatedAt.toIso8601String()) + u'\n';
    for (const AgentMessage &m : conversation.messages) {
        // Messages of other types are left out entirely, along with their attachments and tool
        // results.
        if (m.type != AgentMessageType::user && m.type != AgentMessageType::assistant)
            continue;
        out += u'\n';
        out += (m.type == AgentMessageType::user ? tx(l10n::achCopyUser)
                                                 : tx(l10n::achCopyAssistant))
            + QStringLiteral(" (") + m.timestamp.toIso8601String() + QStringLiteral(")\n");
        // Trimming only decides whether the placeholder is used; content with visible text is
        // written with its own spacing.
        out += (m.content.trimmed().isEmpty() ? tx(l10n::achCopyEmpty) : m.content) + u'\n';
        if (!m.attachments.isEmpty()) {
            out += u'\n' + tx(l10n::achCopyAttachments) + u'\n';
            for (const AgentAttachmentRef &a : m.attachments)
                out += QStringLiteral("- ") + a->getDisplayName() + u'\n';
        }
        if (!m.toolResults.isEmpty()) {
            out += u'\n' + tx(l10n::achCopyToolResults) + u'\n';
            for (const AgentToolResultRef &r : m.toolResults) {
                // The tool name and the success flag are written for each result; the fields below
                // are added only when they hold something, so the JSON has no null or empty
                // entries for them.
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
    // Removes the line break that ends the last block, and any blank space the last message itself
    // ended with, so the copied text stops at its last visible character.
    while (!out.isEmpty() && out.back().isSpace())
        out.chop(1);
    return out;
}

// Lays out the buttons from left to right. The compact form leaves out the information button, and
// overflowItems() offers the same action in the options menu instead.
AgentChatAppBarActions::AgentChatAppBarActions(
    std::function<AgentChatApp *()> chat, bool compact, QWidget *parent)
    : QWidget(parent), m_chat(std::move(chat)), m_compact(compact)
{
    setObjectName(QStringLiteral("AgentChatAppBarActions"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *history = new VelmoraIconButton(
        glyph::history, [this] { showHistoryMenu(); }, tx(l10n::apRecentChats), 16, this);
    // showHistoryMenu() finds the button by this name to place its menu, so the two strings must
    // stay equal.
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
    // Set after construction because the handler needs the button's own pointer to work out where
    // the menu goes.
    options->setOnPressed([this, options] {
        const QRect button(options->mapTo(options->window(), QPoint(0, 0)), options->size());
        const int overlay = options->window()->width();
        // Lines the right edge of the 236 wide menu up with the button, keeping 12 free at both
        // sides of the window (248 is 236 + 12). In a window 800 wide, a button ending at 780
        // gives 544, one ending at 795 gives 559 and is held at 552. In a window narrower than 260
        // the inner max keeps the upper bound at 12, because std::clamp needs its lower bound not
        // to exceed the upper one.
        const int left = std::clamp(button.right() - 236, 12, std::max(12, overlay - 248));
        showVelmoraContextMenu(
            this, overflowItems(), QRect(left, button.bottom(), 236, 0), [](VoidResult) {},
            VelmoraMobileMenuPresentation::anchored);
    });
    row->addWidget(options);
}

// Prefers the service bound to the window's provider and falls back to the one its page holds. The
// answer is null without a window, or when neither has a service, so callers test it.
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
    // A missing conversation and one without messages are treated alike: the clipboard keeps what
    // it had and the user is told there is nothing to copy.
    if (conversation && !conversation->messages.isEmpty()) {
        QGuiApplication::clipboard()->setText(conversationToPlainText(*conversation));
        showVelmoraSnackbar(this, tx(l10n::commonSuccess), chatText(l10n::chatConversationCopied),
            SnackbarType::success);
    } else {
        showVelmoraSnackbar(
            this, tx(l10n::achInfo), chatText(l10n::chatNothingToCopy), SnackbarType::info);
    }
}

void AgentChatAppBarActions::showPrivacyInfo()
{
    VelmoraDialogOptions options;
    options.title = tx(l10n::achInfoTitle);
    // The builder ignores the closer it is given, as nothing inside the text closes the dialog;
    // the button passed to show() does.
    DialogContent<bool> content = [this](QWidget *parent, DialogCloser<bool>) -> QWidget * {
        auto *box = new QWidget(parent);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        // Returns the label so that the policy line can be turned into a link afterwards.
        const auto add = [&](const QString &text, bool bold = false) {
            auto *label = new QLabel(text, box);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft);
            if (bold)
                label->setStyleSheet(QStringLiteral("font-weight: 600;"));
            column->addWidget(label);
            return label;
        };
        add(tx(l10n::achInfoBody));
        add(tx(l10n::achInfoDetails), true);
        add(tx(l10n::achInfoLocal));
        add(tx(l10n::achInfoServers));
        add(tx(l10n::achInfoRemote));
        auto *link = add(tx(l10n::achInfoPolicy));
        // The text carries the link as markup, which needs rich text. QLabel does not open links
        // by itself by default but emits linkActivated, which lets the handler report a failure to
        // open.
        link->setTextFormat(Qt::RichText);
        // The address comes from the constant, not from the link in the translated text, so a
        // translation cannot change where it leads. With the bar as context, the connection ends
        // when the bar is destroyed.
        connect(link, &QLabel::linkActivated, this, [this] {
            if (!QDesktopServices::openUrl(QUrl(QString::fromLatin1(kPrivacyPolicyUrl))))
                showVelmoraSnackbar(
                    this, tx(l10n::achInfo), tx(l10n::achInfoPolicyFailed), SnackbarType::info);
        });
        return box;
    };
    VelmoraDialog::show<bool>(this, content, options,
        {{tx(l10n::achGotIt), true, VelmoraDialogActionStyle::primary}},
        [](std::optional<bool>) {});
}

// Built anew each time the options menu opens. The information entry appears only in the compact
// form, where the row has no button for it.
std::vector<VelmoraMenuItem> AgentChatAppBarActions::overflowItems()
{
    std::vector<VelmoraMenuItem> items;
    if (m_compact)
        items.push_back(
            menuItem(glyph::info, chatText(l10n::chatInformation), [this] { showPrivacyInfo(); }));
    items.push_back(
        menuItem(glyph::trash, tx(l10n::achClearAll), [this] { showClearAllDialog(); }));
    return items;
}

void AgentChatAppBarActions::showClearAllDialog()
{
    // The question may be answered after the bar is gone, so the answer goes through a guarded
    // pointer.
    QPointer<AgentChatAppBarActions> self(this);
    VelmoraDialog::alert<bool>(this, tx(l10n::achClearAll), tx(l10n::achConfirmClearAll),
        {{tx(l10n::commonCancel), false, VelmoraDialogActionStyle::cancel},
            {tx(l10n::achClearAllButton), true, VelmoraDialogActionStyle::destructive}},
        [self](std::optional<bool> yes) {
            // Clears only on an explicit true: cancel answers false, and a dialog closed without a
            // choice gives no value.
            if (self && yes && *yes)
                self->clearAllConversations();
        });
}

// Clears without asking; showClearAllDialog() is the way in that asks first.
void AgentChatAppBarActions::clearAllConversations()
{
    AgentChatApp *app = m_chat();
    if (!app)
        return;
    // The confirmation promises what cannot be undone: the stored files and the index go too,
    // as the writer finds them (other windows' conversations included), even while this
    // window's list is still being read.
    app->notifier()->clearAllConversationsFromHistory();
}

// Loads into the window that the callback names at this moment, and does nothing if there is none.
void AgentChatAppBarActions::openConversation(const QString &id)
{
    if (AgentChatApp *app = m_chat())
        app->notifier()->loadConversationFromHistory(id);
}

// Reads the provider's list as it stands, in its order, so showHistoryMenu() refreshes it first.
// Without a window the menu is empty, without even the new conversation entry.
std::vector<VelmoraMenuItem> AgentChatAppBarActions::historyItems()
{
    std::vector<VelmoraMenuItem> items;
    AgentChatApp *app = m_chat();
    if (!app)
        return items;
    items.push_back(menuItem(
        glyph::plus, chatText(l10n::chatNewConversation), [this] { startNewConversation(); }));
    const auto &all = app->historyProvider()->conversations();
    for (size_t i = 0; i < all.size() && i < size_t(kRecentChats); ++i) {
        // The tap handler gets its own copy of the id, since the list may change while the menu is
        // open.
        const QString id = all[i].id;
        items.push_back(menuItem(0, all[i].title.isEmpty() ? tx(l10n::achNewChat) : all[i].title,
            [this, id] { openConversation(id); }));
    }
    // The count shown is that of all stored conversations, not of those left over: with 9 stored
    // it is 9.
    if (all.size() > size_t(kRecentChats))
        items.push_back(menuItem(glyph::history, tx(l10n::achViewAllChats).arg(all.size()),
            [this] { showHistoryDialog(); }));
    return items;
}

void AgentChatAppBarActions::showHistoryMenu()
{
    AgentChatApp *app = m_chat();
    if (!app)
        return;
    auto *button = findChild<QWidget *>(QStringLiteral("ChatHistoryDropdown"));
    // A one pixel anchor at the button's lower left corner, in window coordinates. It is taken
    // before the refresh, so the menu opens where the button was when pressed.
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
    // The dialog stays open while the window behind it may go away, so its closures hold guarded
    // pointers and not the window itself.
    QPointer<ChatHistoryProvider> history(app->historyProvider());
    QPointer<AgentChatStateNotifier> notifier(app->notifier());
    QPointer<AgentChatAppBarActions> self(this);
    const bool compact = isMobileSize(this);
    VelmoraDialogOptions options;
    options.title = tx(l10n::achChatHistory);
    options.maxWidth = compact ? window()->width() - 24 : 720;
    // Captures by value, because the widgets built here keep using these after showHistoryDialog()
    // has returned. The closer ends the dialog with a conversation id to open, or with no value to
    // open none.
    DialogContent<QString> content = [history, notifier, self, compact](QWidget *parent,
                                         DialogCloser<QString> close) -> QWidget * {
        const AppTheme theme = appThemeOf(parent);
        auto *box = new QWidget(parent);
        box->setObjectName(QStringLiteral("ChatHistoryDialog"));
        QWidget *window = parent->window();
        // Never wider than the dialog a narrow window leaves room for, less its own padding.
        const int room = window->width() - 40 - 2 * 28;
        // A compact window 400 wide and 800 high gives a room of 400 - 40 - 56 = 304 and a box of
        // 304 by 576. A window 1000 wide has room for 904, and the box stays at 680 by 520.
        if (compact)
            box->setFixedSize(room, int(window->height() * 0.72));
        else
            box->setFixedSize(std::min(680, room), 520);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        auto *top = new QHBoxLayout;
        top->setSpacing(8);
        auto *search = new QLineEdit(box);
        search->setObjectName(QStringLiteral("ChatHistorySearch"));
        search->setAccessibleName(tx(l10n::commonSearch));
        search->setPlaceholderText(tx(l10n::achSearchConversations));
        top->addWidget(search, 1);
        auto *newChat = new VelmoraTextIconButton(
            glyph::plus, tx(l10n::achNewChat),
            [close, self] {
                // Closes with no value first, so the dialog's result handler opens no stored
                // conversation over the new one.
                close(std::nullopt);
                if (self)
                    self->startNewConversation();
            },
            box);
        newChat->setObjectName(QStringLiteral("ChatHistoryNewChat"));
        top->addWidget(newChat);
        column->addLayout(top);
        // The list in a box with the divider's border.
        auto *frame = new QFrame(box);
        frame->setObjectName(QStringLiteral("ChatHistoryList"));
        // The rule names the frame because labels and scroll areas are QFrames too; a plain QFrame
        // rule would draw the border around them as well.
        frame->setStyleSheet(
            QStringLiteral("QFrame#ChatHistoryList { border: 1px solid %1; border-radius: 12px; }")
                .arg(theme.outlineColor.name(QColor::HexArgb)));
        auto *frameColumn = new QVBoxLayout(frame);
        // Keeps the scroll area one pixel inside, so that it does not cover the border.
        frameColumn->setContentsMargins(1, 1, 1, 1);
        auto *scroll = new QScrollArea(frame);
        // The list takes the viewport's width, which is what makes long titles get cut; with
        // sideways scrolling off there is no other way to reach them.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        auto *list = new QWidget;
        list->setObjectName(QStringLiteral("ChatHistoryRows"));
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(8, 8, 8, 8);
        rows->setSpacing(2);
        scroll->setWidget(list);
        frameColumn->addWidget(scroll);
        column->addWidget(frame, 1);
        const QColor faint = fadedBy(theme.scheme.onSurface, 0.5);
        auto rebuild = std::make_shared<std::function<void()>>();
        // Held by the search field's connection; the rows reach it weakly, so the closure does
        // not hold itself.
        const std::weak_ptr<std::function<void()>> again = rebuild;
        *rebuild = [=] {
            // takeAt() hands over the layout item, and deleting an item does not delete its
            // widget, so both are deleted. For a stretch, widget() is null and the first delete
            // does nothing.
            while (QLayoutItem *item = rows->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            // With the provider gone the list stays empty, without the hint for an empty history.
            if (!history)
                return;
            const QString text = search->text();
            const std::vector<ConversationMetadata> found
                = text.isEmpty() ? history->conversations() : history->searchConversations(text);
            if (found.empty()) {
                // This stretch and the one after the hint share the free height, which centres the
                // two lines vertically.
                rows->addStretch(1);
                auto *title
                    = makeLabel(text.isEmpty() ? tx(l10n::achNoPrevious) : tx(l10n::achNoMatching),
                        12.5, 600, std::nullopt, list);
                title->setObjectName(QStringLiteral("ChatHistoryEmpty"));
                title->setAlignment(Qt::AlignCenter);
                rows->addWidget(title);
                auto *hint
                    = makeLabel(text.isEmpty() ? tx(l10n::achStartHint) : tx(l10n::achSearchHint),
                        11, 400, faint, list);
                hint->setAlignment(Qt::AlignCenter);
                rows->addWidget(hint);
                rows->addStretch(1);
                return;
            }
            // Read again on each rebuild, so the tint follows a change of conversation. With none
            // current the value is empty and matches no row.
            const std::optional<QString> current = notifier && notifier->state().currentConversation
                ? std::optional<QString>(notifier->state().currentConversation->id)
                : std::nullopt;
            for (const auto &[group, members] : historyDateGroups(found, DateTime::nowLocal())) {
                auto *label = makeLabel(group, 10.5, 600, faint, list);
                label->setObjectName(QStringLiteral("ChatHistoryGroup"));
                QFont f = label->font();
                f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
                label->setFont(f);
                label->setContentsMargins(8, 8, 8, 4);
                rows->addWidget(label);
                for (const ConversationMetadata &m : members) {
                    const QString title = m.title.isEmpty() ? tx(l10n::achNewChat) : m.title;
                    auto *row = new HistoryRow(
                        current == m.id, fadedBy(theme.scheme.primary, 0.1),
                        [close, id = m.id] { close(id); }, list);
                    row->setObjectName(QStringLiteral("ChatHistoryRow"));
                    row->setProperty("conversationId", m.id);
                    auto *line = new QHBoxLayout(row);
                    line->setContentsMargins(8, 6, 4, 6);
                    auto *texts = new QVBoxLayout;
                    texts->setSpacing(2);
                    auto *head = new QHBoxLayout;
                    head->addWidget(
                        new ElidedLabel(title, current == m.id ? 600 : 500, std::nullopt, row), 1);
                    head->addWidget(makeLabel(
                        m.updatedAt.toLocal().toQDateTime().toString(QStringLiteral("HH:mm")), 10.5,
                        400, faint, row));
                    texts->addLayout(head);
                    if (m.preview && !m.preview->isEmpty())
                        texts->addWidget(new ElidedLabel(*m.preview, 400, faint, row));
                    line->addLayout(texts, 1);
                    auto *remove
                        = new VelmoraIconButton(glyph::trash, {}, tx(l10n::commonDelete), 14, row);
                    remove->setObjectName(QStringLiteral("ChatHistoryDelete"));
                    // Watches the dialog's box: once it is destroyed, a delete button does nothing
                    // and a finished deletion refills no list.
                    QPointer<QWidget> guard(box);
                    remove->setOnPressed([notifier, guard, id = m.id, title, again] {
                        if (!guard)
                            return;
                        VelmoraDialog::confirmDestructive(guard,
                            tx(l10n::achConfirmDelete).arg(title), tx(l10n::achDeleteConversation),
                            [notifier, guard, id, again](std::optional<bool> yes) {
                                if (!yes.value_or(false) || !notifier)
                                    return;
                                // The list is refilled from the callback, once the deletion has
                                // reported back, and not right after the request, when the entry
                                // could still be in it.
                                notifier->deleteConversationFromHistory(id, [guard, again] {
                                    // Locking keeps the rebuild closure alive while it runs. The
                                    // rebuild also deletes the row whose button started this, so
                                    // nothing may touch that row afterwards.
                                    if (const auto refill = again.lock(); guard && refill)
                                        (*refill)();
                                });
                            });
                    });
                    line->addWidget(remove);
                    rows->addWidget(row);
                }
            }
            // Takes up the spare height, so a short list stays at the top instead of spreading
            // out.
            rows->addStretch(1);
        };
        // The connection's copy is the one that keeps the closure alive after this builder
        // returns. The direct call that follows fills the list for the first time, before any
        // search text is typed.
        QObject::connect(search, &QLineEdit::textChanged, box, [rebuild] { (*rebuild)(); });
        (*rebuild)();
        return box;
    };
    VelmoraDialog::show<QString>(this, content, options,
        {{tx(l10n::commonClose), std::nullopt, VelmoraDialogActionStyle::cancel}},
        [self](std::optional<QString> id) {
            // The close button and the new conversation button both end with no value, so only a
            // tapped row leads to loading.
            if (self && id)
                self->openConversation(*id);
        });
}

} // namespace velmora
