/*
 * Lays out one stored session as a title row, a divider and a wrapping row of three figures, all
 * inside a padded card. The constructor builds everything once from the session it is given, with
 * the texts coming from the session_card functions. Only the date is written again later, on each
 * show and on a theme change, because its format depends on where the card sits. Two small helper
 * widgets adapt to the width they get: one cuts the type's text, the other raises its own minimum
 * height.
 */
#include "views/session_cards/cards/training_session_card.h"

#include "core/foundation/l10n/texts/sessions_texts.h"
#include "kit/query_pickers/data_display/display_controls.h"
#include "kit/query_pickers/datetime/date_format_helper.h"
#include "kit/query_pickers/input/column_selector.h"
#include "kit/ui_kit/card/velmora_card.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "views/session_cards/cards/training_session_card_rules.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

namespace {

// The application's style sheet sets every widget's font size, so a slot's size and weight go
// into the label's own sheet, which wins over it.
void applyTextStyle(QLabel *label, const TextStyle &style, const QColor &color, int weight)
{
    // Font and sheet carry the same rounded size and weight, so both agree on the text's measure.
    // An invalid colour falls back to the style's own.
    QFont font = label->font();
    font.setPixelSize(int(std::lround(style.sizePt)));
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    label->setStyleSheet(
        QStringLiteral("background: transparent; font-size: %1px; font-weight: %2; color: %3;")
            .arg(std::lround(style.sizePt))
            .arg(weight)
            .arg(cssColor(color.isValid() ? color : style.color)));
}

/// One line of text, cut with an ellipsis to the width it gets.
class ElidedLineLabel : public QLabel
{
public:
    ElidedLineLabel(QString text, QWidget *parent) : QLabel(parent), m_full(std::move(text))
    {
        // Kept as a property because text() holds the cut version after a resize, and the card
        // knows this label only as a QLabel.
        setProperty("fullText", m_full);
        setToolTip(m_full);
        setText(m_full);
        // Ignored makes the layout set the width without asking the text. Otherwise each cut would
        // change the size hint, and with it the width the next cut is made for.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    QString fullText() const { return m_full; }
    // Zero width lets the title row squeeze this label below its text, so a narrow card shortens
    // the type before the date.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Cuts from the full text each time, not from the text shown, so the type grows back when
        // the card widens.
        setText(
            fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, event->size().width())));
    }

private:
    QString m_full;
};

/// The wrap of figures; it asks for the height its lines take at the width it gets, so a host
/// that lays out by size hints never cuts the second line.
class WrappingFigures : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // Comes from the layout and is negative when there is none that trades height for width,
        // hence the test for a positive value. Setting the minimum can cause another resize; at
        // the same width the height needed is unchanged, so the second test ends the round. A
        // wider card lowers the minimum again.
        const int needed = heightForWidth(event->size().width());
        if (needed > 0 && needed != minimumHeight())
            setMinimumHeight(needed);
    }
};

QWidget *figure(const QString &label, const QString &value, QWidget *parent)
{
    auto *data = new LabeledData(label, value, std::nullopt, DataOrientation::vertical, parent);
    // The kit's value label takes the width it is given: give it room for its text.
    QFont valueFont;
    valueFont.setPixelSize(16);
    valueFont.setWeight(QFont::DemiBold);
    QFont labelFont;
    labelFont.setPixelSize(11);
    // The wider of the two texts decides: a value 62 pixels wide over a label of 40 gives a
    // minimum of 62 + 20 = 82.
    const int text = std::max(QFontMetrics(valueFont).horizontalAdvance(value),
        QFontMetrics(labelFont).horizontalAdvance(label));
    data->setMinimumWidth(text + 8 + 8 + 4);
    return data;
}

} // namespace

TrainingSessionCard::TrainingSessionCard(
    TrainingSession session, QWidget *trailingButton, QWidget *parent)
    : QWidget(parent), m_session(std::move(session)), m_trailing(trailingButton)
{
    setObjectName(QStringLiteral("TrainingSessionCard"));
    // The parent is asked first, as the card itself is still being built; without one the card
    // asks for itself.
    const AppTheme theme = appThemeOf(parent ? parent : this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // Starts without a parent; the VelmoraCard made further down receives it as its content.
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *title = new QHBoxLayout;
    title->setContentsMargins(0, 0, 0, 0);
    title->setSpacing(0);
    title->addWidget(
        new VelmoraGlyph(glyph::activity, 20, theme.scheme.primary, body), 0, Qt::AlignVCenter);
    m_date = new QLabel(body);
    m_date->setObjectName(QStringLiteral("training_session_card_date"));
    m_date->setContentsMargins(8, 8, 8, 8);
    applyTextStyle(m_date, theme.titleLarge, theme.scheme.onSurface, int(QFont::DemiBold));
    title->addWidget(m_date);
    title->addSpacing(8);
    m_type = new ElidedLineLabel(session_card::typeText(m_session.type), body);
    m_type->setObjectName(QStringLiteral("training_session_card_type"));
    applyTextStyle(m_type, theme.titleLarge, theme.scheme.onSurface, int(QFont::DemiBold));
    title->addWidget(m_type, 1);
    // The button is optional. As a child of the body it is destroyed with the card, so the caller
    // must not delete it as well.
    if (m_trailing) {
        m_trailing->setParent(body);
        auto *inset = new QVBoxLayout;
        inset->setContentsMargins(0, 8, 0, 8);
        inset->addWidget(m_trailing);
        title->addLayout(inset);
    }
    column->addLayout(title);

    auto *divider = new QWidget(body);
    divider->setObjectName(QStringLiteral("training_session_card_divider"));
    divider->setFixedHeight(1);
    // The line is nothing but its background, which this attribute asks Qt to draw from the style
    // sheet.
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(theme.outlineColor)));
    column->addWidget(divider);

    auto *figures = new WrappingFigures(body);
    figures->setObjectName(QStringLiteral("training_session_card_figures"));
    auto *wrap = new WrapLayout(figures, 24);
    wrap->setRunSpacing(12);
    struct Figure
    {
        const LocalizedText *label;
        QString value;
    };
    // This order is both the order on screen and the order of figureTexts().
    const Figure pairs[] = {
        {&l10n::scFigureDuration, session_card::durationText(m_session)},
        {&l10n::scFigureHrAvg, session_card::heartRateText(m_session)},
        {&l10n::scFigureDistance, session_card::distanceText(m_session)},
    };
    for (const auto &[label, value] : pairs) {
        wrap->addWidget(figure(tx(*label), value, figures));
        // Listed by the English word, whatever the language shown.
        m_figures << QString::fromUtf16(label->en) + QLatin1Char('=') + value;
    }
    auto *inset = new QVBoxLayout;
    inset->setContentsMargins(8, 8, 8, 8);
    inset->addWidget(figures);
    column->addLayout(inset);

    auto *card = new VelmoraCard(body, this);
    card->setPadding(16);
    outer->addWidget(card);
    // In a taller host the card keeps its own height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    // Gives the date a text before the first show, so dateText() is usable on a card that is never
    // shown.
    refreshDate();
    // Without a watch the date still follows the theme at the next show.
    if (auto *watch = DateFormatHelper::watch(this))
        connect(watch, &ThemeDateFormatWatch::themeChanged, this, [this] { refreshDate(); });
}

QString TrainingSessionCard::dateText() const
{
    return m_date->text();
}

QString TrainingSessionCard::typeText() const
{
    // Returns the whole type even while the label shows it cut with an ellipsis.
    return m_type->property("fullText").toString();
}

void TrainingSessionCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The theme above is known once the card sits in its page.
    refreshDate();
}

// Reads the format through this card's place in the widget tree, so the result can differ before
// and after it is put in a page. The start is turned to local time first, so the day shown is the
// local one.
void TrainingSessionCard::refreshDate()
{
    m_date->setText(DateFormatHelper::getSimpleDateFormatWithoutListening(this).format(
        m_session.startTime.toLocal()));
}

} // namespace velmora

#include "moc_training_session_card.cpp"
