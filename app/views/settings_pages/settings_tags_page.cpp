#include "views/settings_pages/settings_tags_page.h"

#include "core/foundation/l10n/texts/custom_metrics_texts.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/card/velmora_card.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "views/settings_pages/settings_page_rules.h"
#include "views/tags/assign_tag_dialog.h"
#include "views/tags/tag_list.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

void SettingsTagsPageController::startEditing(const AbstractTag &tag)
{
    m_selectedTag = tag;
    m_isAdding = false;
    Q_EMIT changed();
}

void SettingsTagsPageController::startAdding()
{
    m_selectedTag.reset();
    m_isAdding = true;
    Q_EMIT changed();
}

void SettingsTagsPageController::cancelEditing()
{
    m_selectedTag.reset();
    m_isAdding = false;
    Q_EMIT changed();
}

AddOrUpdateTagView::AddOrUpdateTagView(TagScreenServices services, std::optional<AbstractTag> tag,
    std::function<void()> onSaved, std::function<void()> onCancel, QWidget *parent)
    : AddTagView(
        std::move(services), std::move(onCancel), std::move(tag), std::move(onSaved), parent)
{
    setObjectName(QStringLiteral("AddOrUpdateTagView"));
    setColorText([](QRgb argb) { return tagColorHexText(argb); });
}

SettingsTagsPage::SettingsTagsPage(std::shared_ptr<SettingsTagsPageController> controller,
    TagScreenServices services, QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller)), m_services(std::move(services))
{
    setObjectName(QStringLiteral("SettingsTagsPage"));
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(24);
    row->addStretch(1);

    m_column = new QWidget(body);
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *buttons = new QHBoxLayout;
    auto *assign = new VelmoraTextIconButton(
        glyph::bus, tx(l10n::tagsAssignTags), [this] { assignTags(); }, m_column);
    assign->setObjectName(QStringLiteral("settings_tags_assign"));
    auto *add = new VelmoraTextIconButton(
        glyph::plus, tx(l10n::tagsAddTag), [this] { addTag(); }, m_column);
    add->setObjectName(QStringLiteral("settings_tags_add"));
    buttons->addWidget(assign);
    buttons->addStretch(1);
    buttons->addWidget(add);
    column->addLayout(buttons);
    m_list = new TagList(
        m_services.database, [this](const AbstractTag &tag) { editTag(tag); }, m_column);
    // The list scrolls itself: it takes the page's height.
    column->addWidget(m_list, 1);
    // The column grows to its cap before the margins take the rest.
    row->addWidget(m_column, 10);

    m_panel = new QWidget(body);
    m_panel->setObjectName(QStringLiteral("settings_tags_panel"));
    m_panel->setMaximumWidth(800);
    m_panel->setMinimumWidth(480);
    m_panelLayout = new QVBoxLayout(m_panel);
    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_panel, 10, Qt::AlignTop);
    row->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(m_controller.get(), &SettingsTagsPageController::changed, this,
        &SettingsTagsPage::rebuildPanel);
    m_narrow = window()->width() < kNarrowBelowPx;
    applyWidth();
}

void SettingsTagsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool narrow = window()->width() < kNarrowBelowPx;
    if (narrow != m_narrow) {
        m_narrow = narrow;
        applyWidth();
    }
}

void SettingsTagsPage::applyWidth()
{
    m_column->setMinimumWidth(m_narrow ? 0 : 600);
    m_column->setMaximumWidth(m_narrow ? 800 : 600);
    m_panel->setVisible(!m_narrow);
    rebuildPanel();
}

void SettingsTagsPage::assignTags()
{
    AssignTagDialog::show(this, m_services, DateTime::nowLocal());
}

void SettingsTagsPage::addTag()
{
    if (m_narrow)
        showSheet(std::nullopt);
    else
        m_controller->startAdding();
}

void SettingsTagsPage::editTag(const AbstractTag &tag)
{
    if (m_narrow)
        showSheet(tag);
    else
        m_controller->startEditing(tag);
}

void SettingsTagsPage::showSheet(const std::optional<AbstractTag> &tag)
{
    VelmoraPageSheetOptions options;
    options.title = tag ? tx(l10n::tagsEditTag) : tx(l10n::tagsAddTag);
    options.initialHeightRatio = 0.6;
    options.minHeightRatio = 0.4;
    options.maxHeightRatio = 0.9;
    TagScreenServices services = m_services;
    VelmoraDialog::showPageSheet<bool>(
        this,
        [services, tag](QWidget *parent, DialogCloser<bool> close) -> QWidget * {
            // The kit's sheet is dark in both themes: the form takes a dark palette so its
            // texts read on it.
            auto *box = new QWidget(parent);
            QPalette dark = box->palette();
            dark.setColor(QPalette::Window, QColor(0x1C, 0x1C, 0x1E));
            dark.setColor(QPalette::Base, QColor(0x2C, 0x2C, 0x2E));
            dark.setColor(QPalette::Button, QColor(0x2C, 0x2C, 0x2E));
            for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                dark.setColor(role, Qt::white);
            dark.setColor(QPalette::PlaceholderText, QColor(0x8E, 0x8E, 0x93));
            box->setPalette(dark);
            // The application's style sheet would give the children the page's palette back.
            box->setObjectName(QStringLiteral("settings_tags_sheet_box"));
            box->setStyleSheet(
                QStringLiteral("QWidget { color: white; background-color: #1C1C1E; }"));
            auto *column = new QVBoxLayout(box);
            column->setContentsMargins(0, 0, 0, 0);
            auto *form = new AddOrUpdateTagView(
                services, tag, {}, [close] { close(true); }, box);
            form->setObjectName(QStringLiteral("settings_tags_sheet_form"));
            column->addWidget(form);
            return box;
        },
        options, [](std::optional<bool>) {});
}

void SettingsTagsPage::rebuildPanel()
{
    const auto &selected = m_controller->selectedTag();
    const bool open = !m_narrow && (selected || m_controller->isAdding());
    const QString key = open ? (selected ? selected->id : QStringLiteral("new")) : QString();
    // The same tag type keeps its form (and what was typed); another gets a fresh one.
    if (key == m_panelKey && (open == bool(m_panelCard)))
        return;
    m_panelKey = key;
    if (m_panelCard) {
        m_panelLayout->removeWidget(m_panelCard);
        m_panelCard->deleteLater();
        m_panelCard = nullptr;
        m_panelForm = nullptr;
    }
    if (!open)
        return;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    auto *close = new VelmoraTextIconButton(
        glyph::x, {}, [c = m_controller] { c->cancelEditing(); }, content);
    close->setObjectName(QStringLiteral("settings_tags_panel_close"));
    closeRow->addWidget(close);
    column->addLayout(closeRow);
    auto controller = m_controller;
    // Called after a save and on "Cancel" alike.
    m_panelForm = new AddOrUpdateTagView(
        m_services, selected, {}, [controller] { controller->cancelEditing(); }, content);
    column->addWidget(m_panelForm);
    auto *card = new VelmoraCard(content, m_panel);
    card->setPadding(16);
    m_panelCard = card;
    m_panelLayout->addWidget(card);
    // Fades in over 300 ms as the new form arrives.
    auto *fade = new QGraphicsOpacityEffect(card);
    card->setGraphicsEffect(fade);
    auto *animation = new QPropertyAnimation(fade, "opacity", card);
    animation->setDuration(300);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QPropertyAnimation::finished, card,
        [card] { card->setGraphicsEffect(nullptr); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace velmora

#include "moc_settings_tags_page.cpp"
