#include "kit/ui_kit/chart_painter/chart_picture_view.h"

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/run_in_background.h"

#include <QPainter>
#include <QPointer>

namespace velmora::chart {

ChartPictureView::ChartPictureView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // One stream of requests: an image that lands after a newer request is dropped.
    m_stream = new QObject(this);
}

ChartPictureView::~ChartPictureView() = default;

void ChartPictureView::setPicture(ChartPicture picture)
{
    m_picture = std::move(picture);
    ++m_version;
    if (isVisible())
        requestImages();
    update();
}

void ChartPictureView::requestImages()
{
    // One request in flight; the one that lands asks again when the picture moved on.
    if (m_pending || isPictureCurrent())
        return;
    if (m_picture.size.isEmpty())
        return;
    m_pending = m_version;
    const quint64 version = m_version;
    QPointer<ChartPictureView> self(this);
    BackgroundWork &work = m_work ? *m_work : BackgroundWork::instance();
    runInBackground(
        work, m_stream, [picture = withOwnFonts(m_picture)] { return renderChartPicture(picture); },
        [self, version](ChartImages images) {
            if (!self)
                return;
            self->m_pending.reset();
            self->m_images = std::move(images);
            self->m_shownVersion = version;
            self->update();
            if (!self->isPictureCurrent() && self->isVisible())
                self->requestImages();
            Q_EMIT self->pictureShown();
        });
}

void ChartPictureView::setOverTransform(const QTransform &transform)
{
    m_overTransform = transform;
    update();
}

void ChartPictureView::paintEvent(QPaintEvent *)
{
    if (!isPictureCurrent())
        requestImages();
    QPainter painter(this);
    if (!m_images.under.isNull())
        painter.drawImage(QPointF(0, 0), m_images.under);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_between)
        m_between(painter);
    if (!m_images.over.isNull()) {
        painter.save();
        painter.setTransform(m_overTransform, true);
        painter.drawImage(QPointF(0, 0), m_images.over);
        painter.restore();
    }
    if (m_over)
        m_over(painter);
}

void ChartPictureView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Q_EMIT resized();
}

void ChartPictureView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    requestImages();
}

} // namespace velmora::chart

#include "moc_chart_picture_view.cpp"
