/*
 * Builds the views for work in progress: a labelled bar, a centred busy page and the stacked pages
 * of a tile body. A usable fraction fills the bar, and anything else turns it into a moving one.
 * makeTileBodyPages() creates the stack and an empty error holder with a layout, which
 * showTileBodyError() later fills and brings to the front.
 */
#include "kit/ui_kit/loading_indicator/velmora_progress_indicator.h"

#include "kit/ui_kit/utils/ui_language.h"

#include "kit/ui_kit/velmora_widgets/error/velmora_error_text.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

bool progressIsDeterminate(double progress)
{
    return !std::isnan(progress) && progress > 0;
}

VelmoraProgressIndicator::VelmoraProgressIndicator(
    const QString &label, double progress, QWidget *parent)
    : QWidget(parent), m_label(new QLabel(label, this)), m_bar(new QProgressBar(this))
{
    m_label->setStyleSheet(
        QStringLiteral("font-family: \"JetBrainsMono\"; font-size: 9px; letter-spacing: 0.5px;"));
    // A long status (an import's summary) goes onto more lines instead of past the edge.
    m_label->setWordWrap(true);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(4);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 16, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    setProgress(progress);
}

void VelmoraProgressIndicator::setProgress(double progress)
{
    if (progressIsDeterminate(progress)) {
        m_bar->setRange(0, 1000);
        // The bar counts in thousandths: 0.4 becomes 400, and a fraction above 1 stops at 1000.
        m_bar->setValue(int(std::lround(std::min(progress, 1.0) * 1000)));
    } else {
        m_bar->setRange(0, 0); // the moving bar
    }
}

void VelmoraProgressIndicator::setLabel(const QString &label)
{
    m_label->setText(label);
}

QWidget *makeCentredBusyPage(const QString &barName, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 0, 16, 0);
    auto *bar = new QProgressBar(page);
    bar->setObjectName(barName);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumWidth(200);
    // The equal stretches above and below keep the bar at mid-height.
    layout->addStretch();
    layout->addWidget(bar, 0, Qt::AlignCenter);
    layout->addStretch();
    return page;
}

TileBodyPages makeTileBodyPages(QWidget *owner, const QString &barName)
{
    TileBodyPages pages;
    pages.stack = new QStackedLayout(owner);
    pages.stack->setContentsMargins(0, 0, 0, 0);
    pages.blank = new QWidget(owner);
    // A stacked layout shows the first widget added to it, so the body starts blank until a caller
    // switches the page.
    pages.stack->addWidget(pages.blank);
    pages.loading = makeCentredBusyPage(barName, owner);
    pages.stack->addWidget(pages.loading);
    pages.errorHolder = new QWidget(owner);
    // showTileBodyError() adds its text through this layout, so the holder must have one before
    // the first error.
    auto *errorLayout = new QVBoxLayout(pages.errorHolder);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    pages.stack->addWidget(pages.errorHolder);
    return pages;
}

void showTileBodyError(
    QStackedLayout *stack, QWidget *errorHolder, QWidget *&error, const QString &message)
{
    // The controllers keep their messages in English; the tile shows them in its language.
    const QString shown = retranslatedText(message);
    // Null on the first call, when there is no error widget yet, and then the branch below creates
    // one.
    auto *text = qobject_cast<VelmoraErrorText *>(error);
    // The comparison uses the translated text, so the same message in another language also makes
    // a new widget.
    if (!text || text->message() != shown) {
        // Deleting a null pointer does nothing, and a deleted widget leaves its layout by itself.
        // The caller's pointer is set again at once because error is a reference.
        delete error;
        error = new VelmoraErrorText(shown, errorHolder);
        errorHolder->layout()->addWidget(error);
    }
    stack->setCurrentWidget(errorHolder);
}

} // namespace velmora

#include "moc_velmora_progress_indicator.cpp"
