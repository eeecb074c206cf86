#include "kit/components/help/velmora_help_icon.h"

#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/sessions_texts.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/kit_form.h"
#include "kit/ui_kit/utils/ui_language.h"
#include "kit/ui_kit/utils/width_classes.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace velmora {

namespace {

void messageBoxAlert(
    QWidget *parent, const QString &title, const QString &message, const QString &closeLabel)
{
    // The kit's alert; nothing waits on it.
    VelmoraDialog::alert<bool>(parent, title, message,
        {{closeLabel, false, VelmoraDialogActionStyle::cancel}}, [](std::optional<bool>) {});
}

HelpAlertPresenter &presenterSlot()
{
    static HelpAlertPresenter presenter = messageBoxAlert;
    return presenter;
}

} // namespace

void setHelpAlertPresenter(HelpAlertPresenter presenter)
{
    presenterSlot() = presenter ? std::move(presenter) : HelpAlertPresenter(messageBoxAlert);
}

QString filterSyntaxHelpText()
{
    return tx(l10n::pickerFilterSyntaxHelp);
}

VelmoraHelpIcon::VelmoraHelpIcon(const QString &helpText, QWidget *parent)
    : QWidget(parent), m_text(helpText), m_givenText(helpText)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    reform();
}

QSize VelmoraHelpIcon::sizeHint() const
{
    return {8 + glyphSize(), glyphSize()};
}

void VelmoraHelpIcon::reform()
{
    QWidget *window = this->window();
    if (window != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        if (window && window != this)
            window->installEventFilter(this);
    }
    const bool mobile = isShellMobileSize(this);
    if (mobile != m_mobile) {
        m_mobile = mobile;
        updateGeometry();
        update();
    }
    setToolTip(m_mobile ? QString() : m_text);
    setCursor(m_mobile ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool VelmoraHelpIcon::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_text = retranslatedText(m_givenText);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show
        || event->type() == QEvent::LanguageChange)
        reform();
    return QWidget::event(event);
}

bool VelmoraHelpIcon::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        reform();
    return false;
}

void VelmoraHelpIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(kitTheme(this).scheme.onSurface);
    p.setFont(lucideFont(glyphSize()));
    p.drawText(QRect(8, 0, glyphSize(), glyphSize()), Qt::AlignCenter, lucideGlyph(glyph::info));
}

void VelmoraHelpIcon::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_mobile && event->button() == Qt::LeftButton)
        presenterSlot()(this, tx(l10n::pickerHelp), m_text, tx(l10n::commonClose));
    QWidget::mouseReleaseEvent(event);
}

} // namespace velmora

#include "moc_velmora_help_icon.cpp"
