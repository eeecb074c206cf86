#include "kit/ui_kit/chart_painter/chart_picture_view.h"

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/run_in_background.h"
#include "kit/ui_kit/theme/banded_style.h"

#include <QPainter>
#include <QPointer>

#include <memory>
#include <utility>

namespace velmora::chart {
namespace {

// The images come from a worker's heap: freed here, each free takes that heap's lock, which the
// worker holds while it renders the next picture or reads the next rows, and the interface
// thread waits for it.
void freeOnAWorker(BackgroundWork &work, ChartImages images)
{
    if (images.under.isNull() && images.over.isNull())
        return;
    auto held = std::make_shared<ChartImages>(std::move(images));
    work.start([held] { *held = {}; });
}

} // namespace

ChartPictureView::ChartPictureView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // One stream of requests: an image that lands after a newer request is dropped.
    m_stream = new QObject(this);
}

ChartPictureView::~ChartPictureView()
{
    freeOnAWorker(m_work ? *m_work : BackgroundWork::instance(), std::move(m_images));
}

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
        [self, version, owner = &work](ChartImages images) {
            if (!self)
                return;
            self->m_pending.reset();
            freeOnAWorker(*owner, std::exchange(self->m_images, std::move(images)));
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
    // The pictures a band at a time: an image of more than about a hundred rows put down under
    // the paint's clip region goes to Qt's painting pool, and the paint waits for it.
    if (!m_images.under.isNull())
        paintInBands(painter, rect(), BandedStyle::kBandRows,
            [&] { painter.drawImage(QPointF(0, 0), m_images.under); });
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_between)
        m_between(painter);
    if (!m_images.over.isNull())
        paintInBands(painter, rect(), BandedStyle::kBandRows, [&] {
            painter.setTransform(m_overTransform, true);
            painter.drawImage(QPointF(0, 0), m_images.over);
        });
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
