#include "features/search/models/domain_search_results.h"
#include "views/agent_composer/agent_chat_input_widget.h"
#include "views/agent_composer/attachment_chips.h"

#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <atomic>

namespace velmora {
namespace {
using test::waitUntil;

using domain_search::SearchDomain;
using domain_search::SearchResultSet;

struct Harness
{
    std::vector<QString> sent;
    std::vector<AgentAttachmentRef> attachments;
    std::vector<QString> removed;
    std::shared_ptr<std::atomic<int>> searches = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<QString> lastQuery = std::make_shared<QString>();
    std::unique_ptr<QWidget> window;
    AgentChatInputWidget *input = nullptr;

    AgentComposerServices services()
    {
        AgentComposerServices s;
        auto count = searches;
        auto last = lastQuery;
        s.search = [count, last](const domain_search::SearchOptions &options,
                       const std::optional<QString> &text) -> Result<SearchResultSet> {
            ++*count;
            *last = text.value_or("null");
            domain_search::SleepData night;
            night.date = DateTime::local(2026, 3, 4);
            night.duration = 27000;
            night.integration = "oura";
            domain_search::ResultsByDomain byDomain;
            byDomain[SearchDomain::sleep]
                = {std::make_shared<domain_search::SleepSearchResult>("night1", "7.5 h", night)};
            EXPECT_EQ(options.limit, 8);
            EXPECT_TRUE(options.includeTags);
            return SearchResultSet(byDomain);
        };
        return s;
    }

    AgentChatInputParams params()
    {
        AgentChatInputParams p;
        p.onSendMessage = [this](const QString &text) { sent.push_back(text); };
        p.hintText = "Ask anything";
        p.attachments = attachments;
        p.mentionConfig = AgentMentionConfig::chatDefault();
        p.onAttachmentsAdded = [this](const std::vector<AgentAttachmentRef> &added) {
            attachments.insert(attachments.end(), added.begin(), added.end());
            input->setParams(params());
        };
        p.onAttachmentRemoved = [this](const QString &id) {
            removed.push_back(id);
            std::erase_if(attachments, [&](const AgentAttachmentRef &a) { return a->id() == id; });
            input->setParams(params());
        };
        return p;
    }

    Harness()
    {
        window = std::make_unique<QWidget>();
        window->resize(1200, 300);
        input = new AgentChatInputWidget(params(), services(), window.get());
        input->setGeometry(0, 0, 1200, 200);
        window->show();
    }

    void type(const QString &text) { QTest::keyClicks(input->field(), text); }
};

TEST(ComposerInput, EnterSendsTrimmedTextAndShiftEnterBreaksTheLine)
{
    Harness h;
    h.type("   ");
    EXPECT_FALSE(h.input->sendSlotVisible());
    QTest::keyClick(h.input->field(), Qt::Key_Return);
    EXPECT_TRUE(h.sent.empty());
    EXPECT_EQ(h.input->text(), "   ");

    h.input->setText("");
    h.type("  hello");
    QTest::keyClick(h.input->field(), Qt::Key_Return, Qt::ShiftModifier);
    h.type("there ");
    EXPECT_EQ(h.input->text(), "  hello\nthere ");
    EXPECT_TRUE(h.input->sendButtonActive());
    QTest::keyClick(h.input->field(), Qt::Key_Return);
    ASSERT_EQ(h.sent.size(), 1u);
    EXPECT_EQ(h.sent[0], "hello\nthere");
    EXPECT_EQ(h.input->text(), "");
}

TEST(ComposerInput, LoadingShowsSpinnerAndCancelAndBlocksSending)
{
    Harness h;
    int cancels = 0;
    auto p = h.params();
    p.isLoading = true;
    p.showLoadingIndicator = true;
    h.input->setParams(p);
    EXPECT_TRUE(h.input->sendSlotVisible());
    EXPECT_TRUE(h.input->showsSpinner());
    EXPECT_FALSE(h.input->cancelButton()->isVisibleTo(h.window.get()));
    p.onCancel = [&] { ++cancels; };
    p.showLoadingIndicator = false;
    h.input->setParams(p);
    EXPECT_FALSE(h.input->showsSpinner());
    EXPECT_TRUE(h.input->cancelButton()->isVisibleTo(h.window.get()));
    h.input->cancelButton()->click();
    EXPECT_EQ(cancels, 1);
    h.input->setText("queued");
    QTest::keyClick(h.input->field(), Qt::Key_Return);
    EXPECT_TRUE(h.sent.empty());
    EXPECT_FALSE(h.input->sendButtonActive());
}

TEST(ComposerInput, ChipRowIsEmptyWithoutAnythingToShow)
{
    Harness h;
    EXPECT_FALSE(h.input->chipRow()->isVisibleTo(h.window.get()));
    auto p = h.params();
    p.onAttachmentsSelected = [](const std::vector<AgentAttachmentRef> &) {};
    h.input->setParams(p);
    EXPECT_TRUE(h.input->chipRow()->isVisibleTo(h.window.get()));
    ASSERT_TRUE(h.input->attachChip());
    EXPECT_EQ(h.input->attachChip()->toolTip(), "Attach data to message");
}

TEST(ComposerInput, InjectionAppendsAfterOneBlank)
{
    Harness h;
    auto key = std::make_shared<AgentChatInputKey>();
    auto p = h.params();
    p.key = key;
    h.input->setParams(p);
    AgentChatInputWidget::injectTextIntoKey(key, "first");
    EXPECT_EQ(h.input->text(), "first");
    AgentChatInputWidget::injectTextIntoKey(key, "second");
    EXPECT_EQ(h.input->text(), "first second");
    EXPECT_EQ(h.input->field()->textCursor().position(), 12);
    EXPECT_EQ(AgentChatInputWidget::of(h.input->field()), h.input);
    AgentChatInputWidget::injectTextIntoKey(std::make_shared<AgentChatInputKey>(), "lost");
    EXPECT_EQ(h.input->text(), "first second");
}

TEST(ComposerMentions, DomainThenRecordMakesALinkedAttachment)
{
    Harness h;
    h.type("@");
    EXPECT_EQ(h.input->mentionOptions().size(), 6u);
    h.type("sl");
    ASSERT_EQ(h.input->mentionOptions().size(), 1u);
    QTest::keyClick(h.input->field(), Qt::Key_Return);
    EXPECT_EQ(h.input->text(), "@sleep/");
    ASSERT_TRUE(waitUntil([&] { return h.input->mentionOptions().size() == 1; }));
    EXPECT_EQ(*h.lastQuery, "null");
    EXPECT_EQ(h.input->mentionOptions()[0]->id, "night1");

    // Enter takes the highlighted record instead of sending.
    QTest::keyClick(h.input->field(), Qt::Key_Return);
    EXPECT_TRUE(h.sent.empty());
    EXPECT_EQ(h.input->text(), "@sleep/night1");
    ASSERT_EQ(h.attachments.size(), 1u);
    EXPECT_EQ(h.input->tokensByAttachmentId().size(), 1u);
    EXPECT_TRUE(h.input->controller()->hitCache().contains("@sleep/night1"));
    EXPECT_TRUE(h.input->mentionOptions().empty());

    // Typing in front of the mention shifts it and drops the attachment.
    QTextCursor cursor = h.input->field()->textCursor();
    cursor.setPosition(0);
    h.input->field()->setTextCursor(cursor);
    h.type("x ");
    EXPECT_TRUE(h.attachments.empty());
    ASSERT_EQ(h.removed.size(), 1u);
    EXPECT_TRUE(h.input->tokensByAttachmentId().empty());
}

TEST(ComposerMentions, RemovingTheChipCutsTheMentionText)
{
    Harness h;
    h.input->setText("see @sleep/ tomorrow", 11);
    ASSERT_TRUE(waitUntil([&] { return h.input->mentionOptions().size() == 1; }));
    h.input->chooseOption(0);
    EXPECT_EQ(h.input->text(), "see @sleep/night1 tomorrow");
    EXPECT_EQ(h.input->field()->textCursor().position(), 17);
    ASSERT_EQ(h.attachments.size(), 1u);
    const QString id = h.attachments[0]->id();
    auto chips = h.input->chipRow()->findChildren<AgentAttachmentChip *>();
    ASSERT_EQ(chips.size(), 1);
    EXPECT_EQ(chips[0]->toolTip(), h.attachments[0]->getDisplayName());
    h.input->removeAttachmentAndToken(id);
    EXPECT_EQ(h.input->text(), "see  tomorrow");
    EXPECT_EQ(h.input->field()->textCursor().position(), 4);
    EXPECT_FALSE(h.input->controller()->hitCache().contains("@sleep/night1"));
    EXPECT_TRUE(h.attachments.empty());
    EXPECT_FALSE(h.removed.empty());
}

TEST(ComposerMentions, UnknownDomainAndBlanksOfferNothing)
{
    Harness h;
    h.input->setText("@foo/x");
    EXPECT_TRUE(h.input->mentionOptions().empty());
    h.input->setText("@training sleep");
    EXPECT_TRUE(h.input->mentionOptions().empty());
    EXPECT_EQ(*h.searches, 0);
}

TEST(AttachmentChips, LabelTooltipAndRemoveButton)
{
    auto night = std::make_shared<SleepDataAttachment>();
    night->sleepSessionId = "n1";
    night->sleepStart = DateTime::local(2026, 3, 4, 23);
    night->sleepEnd = DateTime::local(2026, 3, 5, 7);
    AgentAttachmentChip plain(night, {}, true, std::nullopt);
    EXPECT_EQ(plain.text(), night->getPreviewText(kAttachmentDatePattern));
    EXPECT_EQ(plain.toolTip(), night->getDisplayName());
    EXPECT_FALSE(plain.hasRemoveButton());
    AgentAttachmentChip labelled(
        night, [] {}, false, QString("2026-03-04"));
    EXPECT_EQ(labelled.text(), "2026-03-04");
    EXPECT_TRUE(labelled.toolTip().isEmpty());
    EXPECT_TRUE(labelled.hasRemoveButton());
}

} // namespace
} // namespace velmora
