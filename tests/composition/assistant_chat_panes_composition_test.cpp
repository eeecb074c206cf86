// The chat's registry hooks through the program's start-up: the metrics page's assistant panel
// and the template editor's pane are built by the chat's hook (and hidden without it), the
// navigation's action row of narrow windows works on the assistant page's chat, and the
// app-bar actions speak Finnish where their texts have a Finnish form.
#include "core/foundation/l10n/app_localizations.h"
#include "features/agent/ui/state/agent_chat_session_store.h"
#include "features/agent/ui/state/agent_chat_state_notifier.h"
#include "kit/shell_kit/navigation/assistant_chat_pane_hook.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/ui_kit/snackbar/velmora_toaster.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/agent_chat_app/agent_chat_app.h"
#include "views/custom_metrics/metrics_page.h"
#include "views/custom_metrics/metrics_page_controller.h"
#include "views/template_editor/complex_template_editor.h"

#include <QApplication>
#include <QClipboard>

namespace velmora::test {
namespace {

// Each test boots the program with startApp and then reaches the assistant page's chat through
// pageChat. The current language and the application theme are global to the process, so the
// fixture puts both back after every test.
class AssistantChatPanesComposition : public AppCompositionTest
{
protected:
    // Googletest runs this even when a failed ASSERT ended the test early, so a test stopped in
    // dark mode or in Finnish does not pass that on to the next one.
    void TearDown() override
    {
        AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
        applyApplicationTheme(false);
        AppCompositionTest::TearDown();
    }

    // Switches to page 10 and searches its child widgets. The result is null when the page or its
    // chat is missing, so callers assert on it before use.
    AgentChatApp *pageChat()
    {
        QWidget *page = showPage(10);
        settle();
        return page ? page->findChild<AgentChatApp *>() : nullptr;
    }
};

TEST_F(AssistantChatPanesComposition, the_metrics_page_and_the_template_editor_take_the_chat_hook)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_NE(service<AssistantChatPaneHook>(), nullptr);
    // Fetched first because its notifier is the reference for both hosts below: the metrics panel
    // must share it, the template editor must not.
    AgentChatApp *global = pageChat();
    ASSERT_NE(global, nullptr);

    // The metrics page: its toggle slides a panel with the assistant page's conversation open
    // and shut; the chat stays built while the panel is closed.
    window()->resize(1400, 900);
    MetricsPage *metrics = metricsPage();
    ASSERT_NE(metrics, nullptr);
    settle();
    QWidget *toggle = metrics->findChild<QWidget *>(QStringLiteral("metrics_chat_toggle"));
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(metrics->chatPanel(), nullptr);
    // With the hook registered, a closed panel exists at width 0. A null panel is the other case,
    // checked at the end for a page built without the hook.
    EXPECT_EQ(metrics->chatPanel()->width(), 0);
    click(toggle);
    // The panel slides, so the width is polled until it reaches its open value of 720 instead of
    // being read right after the click.
    ASSERT_TRUE(waitUntil([&] { return metrics->chatPanel()->width() == 720; }));
    auto *panelChat = metrics->chatPanel()->findChild<AgentChatApp *>();
    ASSERT_NE(panelChat, nullptr);
    EXPECT_EQ(panelChat->params().sessionKey, QStringLiteral("agent_chat_global"));
    EXPECT_EQ(panelChat->params().widgetMode, QStringLiteral("embed"));
    EXPECT_TRUE(panelChat->params().showAppBar);
    // The same session key means the same state object, so the panel and the assistant page are
    // two views of one conversation.
    EXPECT_EQ(panelChat->notifier(), global->notifier());
    // The file name gets the theme as its suffix, for example metrics_chat_panel_1400_dark. Only a
    // non-empty result is required; the picture itself is not compared.
    for (const bool dark : {false, true}) {
        applyApplicationTheme(dark);
        settle();
        EXPECT_FALSE(saveGrab(
            window(), QStringLiteral("metrics_chat_panel_1400_%1").arg(dark ? "dark" : "light"))
                         .isEmpty());
    }
    // The loop ends in dark mode, so the light theme is restored for the steps that follow.
    applyApplicationTheme(false);
    // A QPointer turns null when its widget is destroyed, so a chat rebuilt on reopening would not
    // compare equal to it below.
    const QPointer<AgentChatApp> kept(panelChat);
    click(metrics->findChild<QWidget *>(QStringLiteral("metrics_chat_toggle")));
    ASSERT_TRUE(waitUntil([&] { return metrics->chatPanel()->width() == 0; }));
    EXPECT_FALSE(metrics->controller()->isChatVisible());
    click(metrics->findChild<QWidget *>(QStringLiteral("metrics_chat_toggle")));
    ASSERT_TRUE(waitUntil([&] { return metrics->chatPanel()->width() == 720; }));
    EXPECT_EQ(metrics->chatPanel()->findChild<AgentChatApp *>(), kept.data());
    metrics->controller()->setChatVisible(false);

    // The template editor's pane: its own kept session and the editor's decorator.
    auto *editor = new ComplexTemplateEditor(
        std::nullopt, {}, TemplateEditorServices::fromRegistry(registry()), window());
    editor->resize(1300, 860);
    editor->show();
    settle();
    QWidget *assistant = editor->findChild<QWidget *>(QStringLiteral("template_editor_assistant"));
    ASSERT_NE(assistant, nullptr);
    click(assistant);
    settle();
    auto *editorChat = editor->chatPane()->findChild<AgentChatApp *>();
    ASSERT_NE(editorChat, nullptr);
    const AgentChatAppParams &p = editorChat->params();
    EXPECT_EQ(p.sessionKey, QStringLiteral("agent_chat_template_editor"));
    EXPECT_EQ(p.widgetMode, QStringLiteral("embed"));
    EXPECT_FALSE(p.showAppBar);
    ASSERT_TRUE(p.widgetActionsConfig.has_value());
    EXPECT_FALSE(p.widgetActionsConfig->includeDefaultActions);
    EXPECT_EQ(
        p.inputPlaceholder, QStringLiteral("e.g., \"Add 10min warm-up\" or \"Make it a 5K run\""));
    EXPECT_TRUE(bool(p.header));
    // An assertion, not an expectation, because the decorator is called right after and must not
    // be empty.
    ASSERT_TRUE(bool(p.messageDecorator));
    // The editor's own decorator; the template it carries is stamped with the time of the call.
    const QString viaPane
        = p.messageDecorator(QStringLiteral("Make it a 5K run")).value_or(QString());
    const QString direct = editor->decorate(QStringLiteral("Make it a 5K run"));
    // Only the text before the first brace is compared, since the template after it carries a time
    // that can differ between the two calls. Without a brace indexOf gives -1, and left(-1)
    // returns the whole string, so the full texts would then be compared.
    EXPECT_EQ(viaPane.left(viaPane.indexOf(u'{')), direct.left(direct.indexOf(u'{')));
    EXPECT_TRUE(viaPane.contains(QStringLiteral("Make it a 5K run")));
    EXPECT_NE(editorChat->notifier(), global->notifier());
    delete editor;

    // Without the hook neither host shows a pane or its toggle.
    const auto hook = service<AssistantChatPaneHook>();
    // The local variable keeps the hook so that it can be registered again after the block. Both
    // hosts inside are built while the registry lacks it.
    registry().remove<AssistantChatPaneHook>();
    {
        ComplexTemplateEditor bare(
            std::nullopt, {}, TemplateEditorServices::fromRegistry(registry()), nullptr);
        EXPECT_EQ(bare.findChild<QWidget *>(QStringLiteral("template_editor_assistant")), nullptr);
        MetricsPage plain(
            service<MetricsPageController>(), &registry(), GraphEditorServices {}, nullptr);
        EXPECT_EQ(plain.chatPanel(), nullptr);
        EXPECT_EQ(plain.findChild<QWidget *>(QStringLiteral("metrics_chat_toggle")), nullptr);
    }
    registry().put(hook);
}

TEST_F(AssistantChatPanesComposition, the_narrow_action_row_works_on_the_assistant_pages_chat)
{
    ASSERT_NE(startApp(), nullptr);
    AgentChatApp *chat = pageChat();
    ASSERT_NE(chat, nullptr);
    // Another window on the same key (the metrics page's panel) comes first in the window.
    window()->resize(1400, 900);
    MetricsPage *metrics = metricsPage();
    ASSERT_NE(metrics, nullptr);
    // Opening the panel once builds its chat, which then outlives the closing. From here two chats
    // with the same key exist in the window.
    metrics->controller()->setChatVisible(true);
    settle();
    ASSERT_NE(metrics->chatPanel()->findChild<AgentChatApp *>(), nullptr);
    metrics->controller()->setChatVisible(false);
    ASSERT_NE(registry().tryFind<GlobalAgentChat>(), nullptr);
    // The registry entry must still point to the page's chat although the panel's chat was built
    // later.
    EXPECT_EQ(registry().tryFind<GlobalAgentChat>()->chat.data(), chat);

    window()->resize(700, 860);
    // Showing the page again in the narrow window must give the same chat object, as `chat` is
    // used for the rest of the test.
    ASSERT_EQ(pageChat(), chat);
    settle();
    QWidget *row = visibleWidget(QStringLiteral("AgentChatCompactActions"));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(chat->page()->appBar()->isVisible());
    // Compact: no information button of its own.
    EXPECT_EQ(row->findChild<QWidget *>(QStringLiteral("ChatInformation")), nullptr);
    AgentChatStateNotifier &state = *chat->notifier();
    // Copied by value, so it still names the old conversation after the button has made a new one
    // current.
    const QString id = state.state().currentConversation->id;
    state.addMessage(id, AgentMessage::user(QStringLiteral("From the narrow window")));
    settle();
    click(row->findChild<QWidget *>(QStringLiteral("CopyConversation")));
    ASSERT_TRUE(waitUntil([&] {
        return QGuiApplication::clipboard()->text().contains(
            QStringLiteral("From the narrow window"));
    }));
    // Counted before the click: with one conversation here, the wait below ends at two.
    const int before = int(state.state().conversations.size());
    click(row->findChild<QWidget *>(QStringLiteral("NewConversation")));
    ASSERT_TRUE(waitUntil([&] { return int(state.state().conversations.size()) == before + 1; }));
    EXPECT_NE(state.state().currentConversation->id, id);
    for (const bool dark : {false, true}) {
        applyApplicationTheme(dark);
        settle();
        EXPECT_FALSE(saveGrab(window(),
            QStringLiteral("assistant_page_narrow_row_700_%1").arg(dark ? "dark" : "light"))
                         .isEmpty());
    }
    // Widening again must undo the swap: the action row goes and the chat's own app bar returns.
    window()->resize(1200, 860);
    settle();
    EXPECT_FALSE(visibleWidget(QStringLiteral("AgentChatCompactActions")));
    EXPECT_TRUE(chat->page()->appBar()->isVisible());
}

TEST_F(AssistantChatPanesComposition, the_app_bar_actions_speak_finnish)
{
    ASSERT_NE(startApp(), nullptr);
    // Set before both action objects below are constructed, so they are built with Finnish as the
    // current language.
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("fi")));
    AgentChatApp *chat = pageChat();
    ASSERT_NE(chat, nullptr);
    // The chat is passed as a function that returns it. The flag selects the layout: false here
    // gives every action its own button, true below is the compact form.
    AgentChatAppBarActions actions([chat] { return chat; }, false, window());
    const struct
    {
        const char *name;
        const char16_t *text;
    } cases[] = {
        {"CopyConversation", u"Kopioi keskustelu"},
        {"ChatInformation", u"Tietoa"},
        {"NewConversation", u"Uusi keskustelu"},
        {"ChatOptions", u"Keskusteluvalinnat"},
    };
    for (const auto &c : cases) {
        // Adds the button's name to a failure message, which otherwise would not tell which of the
        // four cases failed.
        SCOPED_TRACE(c.name);
        auto *button = actions.findChild<QWidget *>(QString::fromLatin1(c.name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), QString::fromUtf16(c.text));
    }
    AgentChatAppBarActions compact([chat] { return chat; }, true, window());
    // Checked first because front() on an empty list is undefined. The compact form offers the
    // information action here instead of as a button.
    ASSERT_FALSE(compact.overflowItems().empty());
    EXPECT_EQ(compact.overflowItems().front().label, QStringLiteral("Tietoa"));

    // Empties the chat so that the copy action takes its nothing-to-copy path and reports it in a
    // toast.
    chat->notifier()->clearAllConversations();
    settle();
    actions.copyCurrentConversationToClipboard();
    auto toaster = service<VelmoraToaster>();
    ASSERT_NE(toaster, nullptr);
    ASSERT_TRUE(waitUntil([&] { return toaster->hasToast(); }));
    EXPECT_EQ(toaster->message(), QStringLiteral("Ei keskustelua kopioitavaksi"));

    // A current conversation must exist before the next statement reads its id, as the list was
    // cleared above.
    chat->notifier()->createConversation();
    chat->notifier()->addMessage(chat->notifier()->state().currentConversation->id,
        AgentMessage::user(QStringLiteral("Kysymys")));
    settle();
    actions.copyCurrentConversationToClipboard();
    // Waits for the text and not for hasToast, because the earlier toast may still be showing and
    // would satisfy that at once.
    ASSERT_TRUE(waitUntil(
        [&] { return toaster->message() == QStringLiteral("Keskustelu kopioitu leikepöydälle"); }));
}

} // namespace
} // namespace velmora::test
