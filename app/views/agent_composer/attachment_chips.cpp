/*
 * Builds the attachment chip and the picker's list as widgets whose contents are fixed in their
 * constructors: there are no setters, so a changed selection, page or label needs a new widget.
 * The list turns each attachment into a row and ties the row's callback to that attachment's id.
 * Clicks only travel outwards through the callbacks given at construction, and no widget here
 * updates its own stored selection. Painting reads that stored state and the current palette.
 */
#include "views/agent_composer/attachment_chips.h"

#include "core/foundation/l10n/texts/assistant_chat_texts.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/loading_indicator/velmora_progress_indicator.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/width_classes.h"
#include "views/agent_composer/composer_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora {

static QLabel *glyphLabel(char32_t glyph, int size, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(lucideIcon(glyph, size, color).pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

AgentAttachmentChip::AgentAttachmentChip(AgentAttachmentRef attachment,
    std::function<void()> onRemove, bool showTooltip, std::optional<QString> label, QWidget *parent)
    : QWidget(parent), m_attachment(std::move(attachment)), m_onRemove(std::move(onRemove))
{
    setObjectName(QStringLiteral("agentAttachmentChip"));
    // The size class is read once here, so a chip keeps its sizes for life. In compact form the
    // close button is 12 + 4 = 16 px high, which with the 2 px margins makes the chip at least 20
    // px high.
    const bool compact = !isMobileSize(this);
    const int iconSize = compact ? 12 : 14;
    const QColor primary = palette().color(QPalette::Highlight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(compact ? 6 : 8, compact ? 2 : 4, compact ? 4 : 6, compact ? 2 : 4);
    row->setSpacing(4);
    row->addWidget(glyphLabel(attachmentChipGlyph(), iconSize, primary, this));
    m_text
        = new QLabel(label ? *label : m_attachment->getPreviewText(kAttachmentDatePattern), this);
    QFont font = m_text->font();
    font.setPixelSize(compact ? 11 : 13);
    m_text->setFont(font);
    // An explicit minimum replaces the label's own, which would be the full text width, so a
    // crowded row can squeeze the chip. The text is then clipped.
    m_text->setMinimumWidth(20);
    m_text->setMaximumWidth(220);
    // Measured with the final pixel size, so the font has to be chosen first. The limit equals the
    // maximum width above: text wider than 220 px ends in an ellipsis instead of being cut
    // mid-letter.
    m_text->setText(QFontMetrics(font).elidedText(m_text->text(), Qt::ElideRight, 220));
    row->addWidget(m_text, 1);
    if (m_onRemove) {
        auto *close = new QToolButton(this);
        close->setObjectName(QStringLiteral("attachmentChipRemove"));
        close->setIcon(lucideIcon(glyph::x, iconSize, palette().color(QPalette::WindowText)));
        close->setAutoRaise(true);
        close->setFixedSize(iconSize + 4, iconSize + 4);
        close->setToolTip(tx(l10n::commonRemove));
        connect(close, &QToolButton::clicked, this, [this] {
            if (m_onRemove)
                m_onRemove();
        });
        row->addWidget(close);
    }
    if (showTooltip)
        setToolTip(m_attachment->getDisplayName());
    // Maximum makes the size hint the upper limit, so spare room in a layout does not stretch the
    // chip.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QString AgentAttachmentChip::text() const
{
    // This is the text as shown, so a long one comes back with its ellipsis; the full data is in
    // attachment().
    return m_text->text();
}

void AgentAttachmentChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Taken from the palette at each paint, unlike the glyph pixmaps, which keep the colour they
    // were made with.
    const bool dark = isDarkPalette(this);
    QColor fill = palette().color(QPalette::Highlight);
    fill.setAlphaF(dark ? 0.18 : 0.10);
    QColor border = palette().color(QPalette::Highlight);
    border.setAlphaF(dark ? 0.45 : 0.35);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // A 1 px pen is centred on its path, so insetting by half a pixel puts the stroke on whole
    // pixels and inside the widget. A 100 x 20 chip gets a 99 x 19 outline.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

// The attachment is used only for its type glyph and is not stored. The row becomes the parent of
// the tag widgets, so they are deleted with it.
AgentAttachmentListItem::AgentAttachmentListItem(AgentAttachmentRef attachment, bool isSelected,
    std::function<void(bool)> onChanged, const QString &title, const QStringList &secondaryTexts,
    std::vector<QWidget *> tagWidgets, QWidget *parent)
    : QWidget(parent), m_selected(isSelected), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("agentAttachmentListItem"));
    setAttribute(Qt::WA_StyledBackground, false);
    const bool dark = isDarkPalette(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);
    auto *box = new VelmoraCheckbox(isSelected, [this](bool value) {
        if (m_onChanged)
            m_onChanged(value);
    });
    box->setParent(this);
    // Top alignment keeps the checkbox and the glyph beside the title when a second line of facts
    // makes the row taller.
    row->addWidget(box, 0, Qt::AlignTop);
    row->addWidget(glyphLabel(attachmentTypeGlyph(attachment->type()), 16,
                       palette().color(QPalette::Highlight), this),
        0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *titleLabel = new QLabel(this);
    titleLabel->setObjectName(QStringLiteral("attachmentRowTitle"));
    QFont titleFont = titleLabel->font();
    titleFont.setWeight(QFont::Medium);
    titleLabel->setFont(titleFont);
    titleLabel->setText(title);
    titleLabel->setMinimumWidth(40);
    column->addWidget(titleLabel);
    if (!secondaryTexts.isEmpty() || !tagWidgets.empty()) {
        auto *facts = new QHBoxLayout;
        facts->setSpacing(4);
        const auto addText = [&](const QString &text) {
            auto *piece = new QLabel(text, this);
            piece->setObjectName(QStringLiteral("attachmentRowFact"));
            QFont font = piece->font();
            font.setPixelSize(12);
            piece->setFont(font);
            QPalette p = piece->palette();
            p.setColor(QPalette::WindowText, secondaryGrey(dark));
            piece->setPalette(p);
            piece->setStyleSheet(
                QStringLiteral("color: %1;").arg(secondaryGrey(dark).name(QColor::HexRgb)));
            facts->addWidget(piece);
        };
        for (const QString &text : secondaryTexts)
            addText(text);
        if (!tagWidgets.empty()) {
            // The bullet only separates texts from tags: two texts and one tag give "a b • tag",
            // while tags alone get no bullet.
            if (!secondaryTexts.isEmpty())
                addText(QStringLiteral("•"));
            for (QWidget *tag : tagWidgets) {
                tag->setParent(this);
                facts->addWidget(tag);
            }
        }
        facts->addStretch(1);
        column->addLayout(facts);
    }
    row->addLayout(column, 1);
    setCursor(Qt::PointingHandCursor);
}

void AgentAttachmentListItem::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is released outside the row changes nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_onChanged)
        m_onChanged(!m_selected);
}

void AgentAttachmentListItem::paintEvent(QPaintEvent *)
{
    if (!m_selected)
        return;
    QPainter painter(this);
    QColor fill = palette().color(QPalette::Highlight);
    fill.setAlphaF(0.30);
    painter.fillRect(rect(), fill);
}

AgentAttachmentList::AgentAttachmentList(AgentAttachmentListParams params, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("agentAttachmentList"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Emptiness is tested before loading, so rows already fetched stay visible while a further
    // page loads.
    if (params.attachments.empty()) {
        if (params.isLoading) {
            layout->addWidget(makeCentredBusyPage(QStringLiteral("attachmentListBusy"), this));
            return;
        }
        auto *empty = new QLabel(params.emptyText, this);
        empty->setObjectName(QStringLiteral("attachmentListEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        layout->addWidget(empty, 1);
        return;
    }
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const AgentAttachmentRef &attachment : params.attachments) {
        const QString id = attachment->id();
        // The callback and the id are captured by value because params is gone once the
        // constructor returns, while the rows live on.
        auto onChanged = [cb = params.onSelectionChanged, id](bool ticked) {
            if (cb)
                cb(id, ticked);
        };
        // Builders are optional: without them the row has an empty title and no line of facts.
        rows->addWidget(new AgentAttachmentListItem(attachment, params.selectedIds.contains(id),
            onChanged, params.titleBuilder ? params.titleBuilder(*attachment) : QString(),
            params.subtitleBuilder ? params.subtitleBuilder(*attachment) : QStringList(),
            params.tagsBuilder ? params.tagsBuilder(*attachment) : std::vector<QWidget *> {},
            body));
    }
    // The button is left out during a load, so this list cannot ask for the next page while one is
    // under way.
    if (params.showLoadMore && params.hasMore && !params.isLoading) {
        auto *more = new QPushButton(tx(l10n::achLoadMore), body);
        more->setObjectName(QStringLiteral("attachmentLoadMore"));
        more->setFlat(true);
        connect(more, &QPushButton::clicked, this, [cb = params.onLoadMore] {
            if (cb)
                cb();
        });
        rows->addWidget(more, 0, Qt::AlignHCenter);
    }
    // Takes the spare height, so a few rows stay together at the top.
    rows->addStretch(1);
    // The body is handed over once its layout is in place, as QScrollArea requires for the widget
    // to show; the scroll area then owns it.
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
}

} // namespace velmora

#include "moc_attachment_chips.cpp"
