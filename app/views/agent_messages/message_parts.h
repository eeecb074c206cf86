#pragma once

#include "features/agent/ui/models/agent_message.h"
#include "kit/ui_kit/velmora_widgets/markdown/velmora_markdown_style.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QTimer;
class QVBoxLayout;
class QVariantAnimation;

namespace velmora {

class Logger;
class VelmoraMarkdownBody;

/// One thinking step on a card: a spinner while active, else a mark in the assistant accent;
/// nothing at all when its title is empty.
class ThinkingStepDisplay : public QWidget
{
    Q_OBJECT
public:
    ThinkingStepDisplay(const ThinkingStep &step, bool active, QWidget *parent = nullptr);
    QString title() const { return m_title; }
    bool isActive() const { return m_active; }

private:
    QString m_title;
    bool m_active;
};

/// The running tool's card: "Executing Tools" with its counter, or the waiting mode.
class ToolProgressIndicator : public QWidget
{
    Q_OBJECT
public:
    ToolProgressIndicator(const std::optional<QString> &name, const std::optional<QString> &message,
        std::optional<int64_t> index, std::optional<int64_t> total, QWidget *parent = nullptr);
};

/// The option buttons of a server confirmation request.
class ConfirmationOptionsWidget : public QWidget
{
    Q_OBJECT
public:
    using OnSelected = std::function<void(const ConfirmationOption &)>;
    ConfirmationOptionsWidget(
        const ConfirmationRequestData &request, OnSelected onSelected, QWidget *parent = nullptr);
};

/// Time, copy, and (when given and allowed) retry and delete.
class MessageActionButtons : public QWidget
{
    Q_OBJECT
public:
    MessageActionButtons(const AgentMessage &message, std::function<void()> onRetry,
        std::function<void()> onDelete, QWidget *parent = nullptr);
    /// The text the copy button copies, as the message grows.
    void setContent(const QString &content) { m_content = content; }

private:
    QString m_content;
};

/// Three grey bars swept by a lighter band every 1700 ms: an answer without content yet.
class SkeletonShimmer : public QWidget
{
    Q_OBJECT
public:
    explicit SkeletonShimmer(QWidget *parent = nullptr);
    ~SkeletonShimmer() override;
    QSize sizeHint() const override { return {400, 56}; }
    std::vector<double> barWidths() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *m_sweep;
};

/// Markdown that grows while it streams, with a blinking "|" below it. Finished paragraphs keep
/// their rendered bodies; each change re-reads only the paragraphs whose text changed (the
/// growing last one while streaming).
class StreamingTextBlock : public QWidget
{
    Q_OBJECT
public:
    StreamingTextBlock(const QString &text, bool isStreaming, VelmoraMarkdownStyleSheet sheet,
        QWidget *parent = nullptr);
    ~StreamingTextBlock() override;

    void setText(const QString &text, bool isStreaming);
    QString text() const { return m_text; }
    bool isStreaming() const { return m_streaming; }
    bool cursorVisible() const { return m_cursorVisible; }
    QLabel *cursor() const { return m_cursor; }
    /// Paragraph bodies made by the last change.
    int lastRebuilt() const { return m_lastRebuilt; }
    const std::vector<VelmoraMarkdownBody *> &bodies() const { return m_bodies; }

    /// The text cut at blank lines outside code fences.
    static QStringList paragraphs(const QString &text);

private:
    void startCursorTimer();
    void flipCursor();

    QString m_text;
    bool m_streaming;
    VelmoraMarkdownStyleSheet m_sheet;
    QStringList m_paragraphs;
    std::vector<VelmoraMarkdownBody *> m_bodies;
    QVBoxLayout *m_bodyLayout;
    QLabel *m_cursor;
    QGraphicsOpacityEffect *m_cursorOpacity;
    QPropertyAnimation *m_fade;
    QTimer *m_timer = nullptr;
    bool m_cursorVisible = true;
    int m_lastRebuilt = 0;
};

/// One follow-up question: a tappable accent text that hands its tap back. Takes no space when
/// AI features are off.
class QuestionPromptWidget : public QWidget
{
    Q_OBJECT
public:
    QuestionPromptWidget(QuestionPromptWidgetModel model, std::function<void()> onTap,
        bool aiFeaturesEnabled = true, QWidget *parent = nullptr);
    const QuestionPromptWidgetModel &model() const { return m_model; }
    /// As a click does.
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QuestionPromptWidgetModel m_model;
    std::function<void()> m_onTap;
    bool m_hovered = false;
};

/// A card tinted with the colour at 10 %: icon and bold title, the detail below.
QWidget *makeErrorCard(const QColor &color, char32_t glyph, const QString &title,
    const QString &detail, int titleSize = 13, int detailSize = 12, QWidget *parent = nullptr);
QWidget *embeddedContentError(const QString &text);
QWidget *widgetParseError(const QString &id, const QString &text);
QWidget *widgetNotFoundError(const QString &id);

/// The assistant's log.
Logger &assistantLog();

/// A small label in the given point size and weight.
QLabel *makeLabel(const QString &text, double sizePt, int weight = 400,
    std::optional<QColor> color = std::nullopt, QWidget *parent = nullptr);
/// The colour with its alpha times factor.
QColor fadedBy(QColor color, double factor);
/// The theme's on-surface colour for the widget.
QColor onSurfaceOf(const QWidget *widget);
/// The widget's markdown sheet from the theme in force.
VelmoraMarkdownStyleSheet markdownSheetOf(const QWidget *widget);

} // namespace velmora
