/*
 * Lays out one day's figures in a card: a heading row with icon, date and title, a divider, then
 * three figures side by side. The constructor builds everything from the activity and keeps a
 * copy, from which dateText formats the date. The date text is set twice, at construction and
 * again on each show, because its format depends on where the card sits in the widget tree.
 */
#include "views/activity/activity/activity_card.h"

#include "core/foundation/l10n/texts/activity_texts.h"

#include "kit/query_pickers/data_display/display_controls.h"
#include "kit/ui_kit/card/velmora_card.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/theme/velmora_theme_provider.h"
#include "models/widget_models/value_formatting.h"
#include "views/activity/activity/activity_view_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmora {

ActivityCard::ActivityCard(const DailyActivity &activity, QWidget *parent)
    : QWidget(parent), m_activity(activity)
{
    setObjectName(QStringLiteral("ActivityCard"));
    const AppTheme theme = appThemeOf(parent ? parent : this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(10);

    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new VelmoraGlyph(glyph::activity, 20, theme.scheme.primary, body));
    // dateText reads m_activity, which the initialiser list has already filled. The format found
    // here may still change once the card has its final ancestors.
    m_date = activityLabel(dateText(), theme.titleLarge, theme.scheme.onSurface, body,
        QStringLiteral("activity_card_date"), int(QFont::DemiBold));
    head->addWidget(m_date);
    head->addWidget(activityLabel(tx(l10n::actSummary), theme.titleLarge, theme.scheme.onSurface,
        body, QStringLiteral("activity_card_title"), int(QFont::DemiBold)));
    head->addStretch(1);
    column->addLayout(head);
    column->addWidget(activityDivider(body));

    auto *figures = new QHBoxLayout;
    figures->setSpacing(8);
    // Equal stretch factors of 1 share the spare width evenly among the three figures.
    figures->addWidget(new LabeledData(tx(l10n::actStepsLower), QString::number(activity.steps),
                           std::nullopt, DataOrientation::vertical, body),
        1);
    figures->addWidget(
        new LabeledData(tx(l10n::actCaloriesTotal), QString::number(activity.caloriesTotal),
            std::nullopt, DataOrientation::vertical, body),
        1);
    figures->addWidget(new LabeledData(tx(l10n::actScore), QString::number(activity.score),
                           std::nullopt, DataOrientation::vertical, body),
        1);
    column->addLayout(figures);

    auto *card = new VelmoraCard(body, this);
    outer->addWidget(card);
}

QString ActivityCard::dateText() const
{
    // Converts to local time first, so the day shown is the reader's calendar day. The format is
    // looked up from this widget on each call and not cached.
    return formatDate(m_activity.date.toLocal(), VelmoraThemeProvider::dateFormatOf(this));
}

void ActivityCard::showEvent(QShowEvent *event)
{
    // Runs on every show, so a card moved under another provider takes that format when it is next
    // shown. This method renews the date alone; the figures stay as built.
    QWidget::showEvent(event);
    // The provider above is known once the card sits in its page.
    m_date->setText(dateText());
}

} // namespace velmora

#include "moc_activity_card.cpp"
