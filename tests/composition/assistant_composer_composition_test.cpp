// The assistant's composer and attachment picker over the program's own stores: the picker
// lists imported sessions through the domain search, a mention finds them too, and the
// composer's badges and auto-approval chip follow the stored data and settings.
#include "kit/ui_kit/theme/theme_controller.h"
#include "stores/settings/settings_notifier.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/agent_composer/agent_chat_input_widget.h"
#include "views/agent_composer/attachment_chips.h"
#include "views/agent_composer/attachment_pickers.h"
#include "views/agent_composer/info_tooltips.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::test {
namespace {

class AssistantComposerComposition : public AppCompositionTest
{
};

TEST_F(AssistantComposerComposition, picker_and_mentions_attach_stored_sessions)
{
    ASSERT_NE(startApp(), nullptr);
    const int imported = importReferenceSessions(8);
    ASSERT_GT(imported, 0);
    const AgentComposerServices services = AgentComposerServices::fromRegistry(registry());
    ASSERT_TRUE(services.search);

    // The popup picker lists the stored sessions, newest first, in one page.
    std::vector<AgentAttachmentRef> handed;
    bool closed = false;
    AgentAttachmentPopupContent popup(
        services, [&](const std::vector<AgentAttachmentRef> &list) { handed = list; },
        [&] { closed = true; });
    popup.resize(420, 480);
    popup.show();
    EXPECT_TRUE(popup.findChild<QWidget *>("attachmentNoType")->isVisible());
    EXPECT_EQ(popup.state()->queryCount(), 0);
    popup.state()->setType(AgentAttachmentType::trainingSession);
    ASSERT_TRUE(waitUntil([&] { return !popup.state()->isLoading(); }));
    ASSERT_EQ(int(popup.state()->loadedItems().size()), imported);
    EXPECT_FALSE(popup.state()->hasMore());
    const auto items = popup.state()->displayedItems();
    EXPECT_FALSE(popup.attachButton()->isEnabled());
    popup.state()->setSelected(items[1]->id(), true);
    popup.state()->setSelected(items[0]->id(), true);
    EXPECT_EQ(popup.attachButton()->text(), "Attach (2)");

    // A switch of type keeps the selection; an unknown search text finds nothing after 300 ms.
    popup.state()->setType(AgentAttachmentType::sleepData);
    ASSERT_TRUE(waitUntil([&] { return !popup.state()->isLoading(); }));
    EXPECT_EQ(popup.state()->selectedAttachments().size(), 2u);
    popup.state()->setType(AgentAttachmentType::trainingSession);
    ASSERT_TRUE(waitUntil([&] { return !popup.state()->isLoading(); }));
    const int before = popup.state()->queryCount();
    popup.searchField()->setText("ZZZ-no-such");
    EXPECT_EQ(popup.state()->queryCount(), before);
    ASSERT_TRUE(waitUntil(
        [&] { return popup.state()->queryCount() == before + 1 && !popup.state()->isLoading(); }));
    EXPECT_TRUE(popup.state()->displayedItems().empty());
    EXPECT_FALSE(popup.state()->offersLoadMore());
    popup.searchField()->clear();
    EXPECT_EQ(int(popup.state()->displayedItems().size()), 0); // the last load's results
    popup.state()->setType(AgentAttachmentType::sleepData);
    popup.state()->setType(AgentAttachmentType::trainingSession);
    ASSERT_TRUE(waitUntil([&] { return !popup.state()->isLoading(); }));
    ASSERT_EQ(int(popup.state()->displayedItems().size()), imported);
    saveGrab(&popup, QStringLiteral("assistant_attach_popup_420"));
    popup.attachButton()->click();
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0]->id(), items[1]->id());
    EXPECT_EQ(handed[1]->id(), items[0]->id());
    EXPECT_TRUE(closed);
    EXPECT_TRUE(popup.state()->selectedAttachments().empty());

    // A mention finds the newest stored sessions and becomes an attachment.
    std::vector<AgentAttachmentRef> attachments = handed;
    QWidget host;
    host.resize(1200, 220);
    auto *column = new QVBoxLayout(&host);
    AgentChatInputWidget *input = nullptr;
    std::function<AgentChatInputParams()> params = [&] {
        AgentChatInputParams p;
        p.hintText = "Ask about your training";
        p.attachments = attachments;
        p.mentionConfig = AgentMentionConfig::chatDefault();
        p.onAttachmentsSelected = [](const std::vector<AgentAttachmentRef> &) {};
        p.onAttachmentsAdded = [&](const std::vector<AgentAttachmentRef> &added) {
            attachments.insert(attachments.end(), added.begin(), added.end());
            input->setParams(params());
        };
        p.onAttachmentRemoved = [&](const QString &id) {
            std::erase_if(attachments, [&](const AgentAttachmentRef &a) { return a->id() == id; });
            input->setParams(params());
        };
        p.onSendMessage = [](const QString &) {};
        return p;
    };
    input = new AgentChatInputWidget(params(), services, &host);
    column->addWidget(input);
    column->addStretch(1);
    host.show();
    // The imported sessions give the sport-types badge.
    ASSERT_TRUE(waitUntil([&] { return !input->sportTypes().isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return host.findChild<SportTypesTooltipWidget *>() != nullptr; }));

    input->setText("Compare @training/");
    ASSERT_TRUE(waitUntil([&] { return !input->mentionOptions().empty(); }));
    EXPECT_EQ(int(input->mentionOptions().size()), std::min(imported, 8));
    input->chooseOption(0);
    ASSERT_EQ(attachments.size(), 3u);
    EXPECT_TRUE(input->text().startsWith("Compare @training/"));
    input->field()->textCursor().insertText(" with last week");

    // Switching automatic approval on shows its chip at the next rebuild.
    auto settings = service<SettingsNotifier>();
    ASSERT_NE(settings, nullptr);
    SettingsModelChanges changes;
    changes.allowAiToolCallsByDefault = true;
    settings->updateSettings(settings->settings().copyWith(changes));
    input->setParams(params());
    EXPECT_NE(host.findChild<QWidget *>("composerAutoApprove"), nullptr);

    for (bool dark : {false, true}) {
        service<ThemeController>()->setDarkMode(dark);
        for (int width : {700, 1200}) {
            host.resize(width, 220);
            input->setParams(params());
            settle();
            input->field()->setFocus();
            settle();
            EXPECT_FALSE(saveGrab(&host,
                QStringLiteral("assistant_composer_%1_%2")
                    .arg(width)
                    .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")))
                             .isEmpty());
        }
    }
    service<ThemeController>()->setDarkMode(false);
}

} // namespace
} // namespace velmora::test
