/*
 * Stacks the blocks of an editor in one scrolling column. The layout's last item is a stretch
 * added at construction, which keeps the blocks at the top; addBlock and clear both count on it
 * staying last.
 */
#include "views/widget_kinds/editor/widget_editor_page.h"

#include "kit/ui_kit/form/settings_forms.h"

#include <QVBoxLayout>

namespace velmora {

WidgetEditorPage::WidgetEditorPage(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("widgetEditorPage"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A wide pane centres the capped column rather than leaving a gap on the right.
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_column = new QWidget(this);
    m_column->setMaximumWidth(600);
    m_layout = new QVBoxLayout(m_column);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(16);
    m_layout->addStretch();
    setWidget(m_column);
}

void WidgetEditorPage::addBlock(QWidget *content, const QString &sectionTitle)
{
    QWidget *block = content;
    if (!sectionTitle.isEmpty())
        block = new IosSettingsSection(sectionTitle, QString(), {content}, m_column);
    // Index count() - 1 is the place just before the stretch: with two blocks present count() is
    // 3, so the new one goes in at 2.
    m_layout->insertWidget(m_layout->count() - 1, block);
}

void WidgetEditorPage::clear()
{
    // Stops at one item, the stretch. Widgets go through deleteLater, so a block may still be
    // running one of its own handlers when it is dropped.
    while (m_layout->count() > 1) {
        QLayoutItem *item = m_layout->takeAt(0);
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
}

} // namespace velmora

#include "moc_widget_editor_page.cpp"
