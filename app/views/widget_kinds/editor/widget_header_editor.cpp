/*
 * Shows a title field and a "show title" checkbox and turns each change into an edit function for
 * the owner. The block keeps its own copy of the document only to know what its fields show;
 * saveTitle and saveHideHeader update that copy before they call the owner. setWidget brings in
 * the owner's document, and showTitleField folds the title box away or opens it.
 */
#include "views/widget_kinds/editor/widget_header_editor.h"

#include "core/foundation/l10n/texts/widget_editor_texts.h"

#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/form/settings_forms.h"
#include "kit/ui_kit/input/velmora_text_fields.h"

#include <QFrame>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace velmora {

// m_showTitleField is read from m_widget, not from the moved-from parameter, so m_widget must stay
// declared before it.
WidgetHeaderEditor::WidgetHeaderEditor(
    VelmoraWidgetSpecV2 widget, std::function<void(const WidgetEdit &)> onEdit, QWidget *parent)
    : QWidget(parent), m_widget(std::move(widget)), m_onEdit(std::move(onEdit)),
      m_showTitleField(!m_widget.layout().hideHeader)
{
    setObjectName(QStringLiteral("widgetHeaderEditor"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_titleBox = new QWidget(this);
    auto *titleLayout = new QVBoxLayout(m_titleBox);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    m_title = new VelmoraTextFieldWithSave(
        m_widget.title(), [this](const QString &text) { saveTitle(text); }, tx(l10n::weTitle),
        tx(l10n::weTitle), VelmoraTextFieldType::text, std::nullopt, true, m_titleBox);
    // A typed title is kept when the user moves on without Enter or "Save".
    m_title->setSavesOnFocusLeave(true);
    titleLayout->addWidget(m_title);
    m_showTitle = new VelmoraCheckbox(
        !m_widget.layout().hideHeader, [this](bool ticked) { saveHideHeader(!ticked); },
        tx(l10n::weShowTitle), this);

    auto *column = new QWidget(this);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(12, 8, 12, 8);
    columnLayout->setSpacing(8);
    columnLayout->addWidget(m_titleBox);
    columnLayout->addWidget(m_showTitle);
    outer->addWidget(new IosSettingsSection(tx(l10n::weHeader), QString(), {column}, this));
    outer->addSpacing(8);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("headerDivider"));
    outer->addWidget(divider);

    m_animation = new QPropertyAnimation(m_titleBox, "maximumHeight", this);
    m_animation->setDuration(300);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    showTitleField(m_showTitleField, false);
}

void WidgetHeaderEditor::setWidget(const VelmoraWidgetSpecV2 &widget)
{
    // False when the owner sends back the document the fields already show, for example after an
    // edit made here. Returning early then leaves the typed text alone and does not cut short a
    // running fold animation.
    const bool other = widget.id() != m_widget.id() || !(widget == m_widget);
    m_widget = widget;
    if (!other)
        return;
    m_title->setInitialValue(widget.title());
    m_showTitle->setValue(!widget.layout().hideHeader);
    showTitleField(!widget.layout().hideHeader, false);
}

void WidgetHeaderEditor::saveTitle(const QString &text)
{
    m_widget = m_widget.copyWith({.title = text});
    // The edit captures the new text only, not this block's document, so applying it changes
    // nothing but the title of the owner's document.
    if (m_onEdit)
        m_onEdit([text](const VelmoraWidgetSpecV2 &w) { return w.copyWith({.title = text}); });
}

void WidgetHeaderEditor::saveHideHeader(bool hide)
{
    showTitleField(!hide, true);
    m_widget = m_widget.copyWithLayout({.hideHeader = hide});
    if (m_onEdit)
        m_onEdit([hide](const VelmoraWidgetSpecV2 &w) {
            return w.copyWithLayout({.hideHeader = hide});
        });
}

void WidgetHeaderEditor::showTitleField(bool show, bool animate)
{
    m_showTitleField = show;
    // The size hint comes from the box's layout and ignores the maximum height, so it gives the
    // open height even while the box is folded to 0.
    const int full = m_titleBox->sizeHint().height();
    // Stopping does not emit finished, so the end handler of an interrupted run is not called.
    m_animation->stop();
    if (!animate) {
        m_titleBox->setMaximumHeight(show ? QWIDGETSIZE_MAX : 0);
        m_titleBox->setVisible(show);
        return;
    }
    m_titleBox->setVisible(true);
    // Starting from the present height lets a toggle in mid-run turn back from where the box is
    // instead of jumping.
    m_animation->setStartValue(m_titleBox->height());
    m_animation->setEndValue(show ? full : 0);
    // Removes the handler of the previous run. Otherwise handlers would pile up, and an old one
    // that captured show = false would hide the box after it had opened.
    disconnect(m_animation, &QPropertyAnimation::finished, this, nullptr);
    connect(m_animation, &QPropertyAnimation::finished, this, [this, show] {
        // Lifts the cap once open, so the field can grow beyond the height measured at the start;
        // the box is hidden only after it has shrunk.
        m_titleBox->setMaximumHeight(show ? QWIDGETSIZE_MAX : 0);
        m_titleBox->setVisible(show);
    });
    m_animation->start();
}

} // namespace velmora

#include "moc_widget_header_editor.cpp"
