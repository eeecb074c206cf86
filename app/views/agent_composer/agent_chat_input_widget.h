// The assistant's message composer: the text box with mentions, the chip row (attach, info
// badges, auto-approval, attachments) and the send and cancel buttons.
#pragma once

#include "features/agent/attachments/models/agent_attachment.h"
#include "views/agent_composer/composer_services.h"
#include "views/agent_composer/mention_rules.h"

#include <QColor>
#include <QListWidget>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QToolButton;
class QVBoxLayout;
class QGraphicsOpacityEffect;

namespace velmora {

class AgentChatInputWidget;
class FlowLayout;

/// The composer's text with its hit cache: a mention whose text is cached is drawn as a chip.
class MentionTextEditingController : public QObject
{
    Q_OBJECT
public:
    explicit MentionTextEditingController(QObject *parent = nullptr) : QObject(parent) { }

    const MentionHitCache &hitCache() const { return m_cache; }
    std::vector<MentionToken> getMentionTokens(const QString &text) const
    {
        return findMentionTokens(text, m_cache);
    }
    void registerMentionData(const QString &domain, const domain_search::SearchResultRef &hit);
    void registerTokenData(
        const QString &domain, const QString &id, const domain_search::SearchResultRef &hit);
    void removeTokenFromCache(const QString &domain, const QString &id);

Q_SIGNALS:
    void cacheChanged();

private:
    MentionHitCache m_cache;
};

/// Holds the composer a page keeps, so other parts can reach it; empty once it is gone.
struct AgentChatInputKey
{
    QPointer<AgentChatInputWidget> current;
};

struct AgentChatInputParams
{
    std::function<void(const QString &)> onSendMessage;
    std::function<void()> onCancel;
    bool enabled = true;
    bool isLoading = false;
    bool showLoadingIndicator = true;
    QString hintText;
    std::vector<AgentAttachmentRef> attachments;
    std::function<void()> onAttachPressed;
    std::function<void(const std::vector<AgentAttachmentRef> &)> onAttachmentsSelected;
    std::function<void(const QString &id)> onAttachmentRemoved;
    std::function<void(const std::vector<AgentAttachmentRef> &)> onAttachmentsAdded;
    std::optional<AgentMentionConfig> mentionConfig;
    bool useBorderlessStyle = false;
    std::optional<QColor> inputContainerColor;
    std::optional<QColor> inputBorderColor;
    double trailingOverlayWidth = 0.0;
    bool autofocus = false;
    std::shared_ptr<AgentChatInputKey> key;
};

/// Where the mention options float, in window coordinates: at the caret's left under the field,
/// above it when the window has no room below; inside the window's width.
QRect mentionOptionsGeometry(
    const QRect &field, const QRect &caret, const QSize &window, int width, int height);

/// The text field: takes plain Enter, draws cached mentions as inline chips.
class ComposerTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    ComposerTextEdit(MentionTextEditingController *controller, QWidget *parent);
    /// Plain Enter: return true when taken.
    std::function<bool()> onEnter;
    /// Up or Down while options are offered: return true when taken.
    std::function<bool(int step)> onArrow;
    /// Escape while options are offered: return true when taken.
    std::function<bool()> onEscape;
    void setLineLimits(int maxLines);
    /// Height for the text, or for the hint while empty, up to the line limit.
    void fitHeight();
    /// Room kept free at the right end of the text.
    void setRightReserve(int px) { setViewportMargins(0, 0, px, 0); }
    int lineHeight() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    MentionTextEditingController *m_controller;
    int m_maxLines = 8;
};

class AgentChatInputWidget : public QWidget
{
    Q_OBJECT
public:
    AgentChatInputWidget(
        AgentChatInputParams params, AgentComposerServices services, QWidget *parent = nullptr);
    ~AgentChatInputWidget() override;

    /// The caller's rebuild with new parameters (a new attachment list, a loading change).
    void setParams(AgentChatInputParams params);
    const AgentChatInputParams &params() const { return m_params; }

    /// Appends after one blank (or sets an empty field), moves the caret to the end, focuses.
    void injectText(const QString &text);
    /// The nearest enclosing composer of the widget, or null.
    static AgentChatInputWidget *of(QWidget *widget);
    static void injectTextIntoKey(
        const std::shared_ptr<AgentChatInputKey> &key, const QString &text);

    ComposerTextEdit *field() const { return m_field; }
    MentionTextEditingController *controller() const { return m_controller; }
    QString text() const;
    void setText(const QString &text, std::optional<int> caret = std::nullopt);
    const domain_search::SearchResultList &mentionOptions() const { return m_options; }
    std::optional<AgentMentionParseResult> mentionContext() const { return m_context; }
    bool mentionOptionsLoading() const { return m_optionsLoading; }
    const std::map<QString, MentionToken> &tokensByAttachmentId() const { return m_tokens; }
    QStringList integrations() const { return m_integrations; }
    QStringList sportTypes() const { return m_sportTypes; }
    /// Whether the send slot shows (text or a running request).
    bool sendSlotVisible() const;
    bool sendButtonActive() const;
    bool showsSpinner() const;
    QToolButton *cancelButton() const { return m_cancel; }
    QToolButton *attachChip() const { return m_attach; }
    QWidget *chipRow() const { return m_chipRow; }
    /// The options' box, floating on the window.
    QListWidget *mentionOptionList() const { return m_optionList; }
    /// Chooses an option as a tap does.
    void chooseOption(int index);
    void removeAttachmentAndToken(const QString &attachmentId);
    void sendMessage();
    /// The chip row's contents are rebuilt on the next turn after changes.
    void rebuildChips();

Q_SIGNALS:
    void mentionOptionsChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadDataInfo();
    void onValueChanged();
    void loadMentionOptions();
    void resetMentionState();
    void syncAttachmentsWithText();
    void handleDomainSelection(const DomainSuggestionResult &domain);
    void handleRecordSelection(const domain_search::SearchResultRef &hit);
    void showOptions();
    void placeOptions();
    void refreshButtons();
    void openAttachPopup();
    bool isMobile() const;
    bool mentionsOn() const;

    AgentChatInputParams m_params;
    AgentComposerServices m_services;
    MentionTextEditingController *m_controller = nullptr;
    ComposerTextEdit *m_field = nullptr;
    QPointer<QListWidget> m_optionList;
    QPointer<QWidget> m_optionWindow;
    QWidget *m_chipRow = nullptr;
    FlowLayout *m_chipLayout = nullptr;
    QToolButton *m_attach = nullptr;
    QToolButton *m_cancel = nullptr;
    QWidget *m_sendSlot = nullptr;
    QToolButton *m_send = nullptr;
    QGraphicsOpacityEffect *m_sendOpacity = nullptr;
    QObject *m_searchContext = nullptr;
    QObject *m_infoContext = nullptr;

    QStringList m_integrations;
    QStringList m_sportTypes;
    std::optional<AgentMentionParseResult> m_context;
    domain_search::SearchResultList m_options;
    bool m_optionsLoading = false;
    std::optional<QString> m_lastOptionsKey;
    int m_requestNumber = 0;
    std::map<QString, MentionToken> m_tokens;
    bool m_applyingEdit = false;
    bool m_lastSlotVisible = false;
    bool m_lastAutoApprove = false;
};

} // namespace velmora
