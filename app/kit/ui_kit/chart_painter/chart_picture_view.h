#pragma once

#include "kit/ui_kit/chart_painter/chart_picture.h"

#include <QTransform>
#include <QWidget>

#include <functional>
#include <optional>

namespace velmora {

class BackgroundWork;

namespace chart {

/// Shows a chart picture painted on a worker: the owner hands it a picture for the view's
/// size, the view asks a worker for its images once it is shown and blits them, the last
/// images staying up until the next land. What follows the pointer (a trackball, a tooltip, a
/// selection) is painted by the owner's overlays at each paint, over (or between) the images.
class ChartPictureView : public QWidget
{
    Q_OBJECT
public:
    using Overlay = std::function<void(QPainter &)>;

    explicit ChartPictureView(QWidget *parent = nullptr);
    ~ChartPictureView() override;

    /// The workers that paint; the application's unless set.
    void setBackgroundWork(BackgroundWork *work) { m_work = work; }
    /// A new picture: painted again on a worker when shown.
    void setPicture(ChartPicture picture);
    const ChartPicture &picture() const { return m_picture; }
    /// Painted between the two images of a split picture.
    void setBetweenOverlay(Overlay overlay) { m_between = std::move(overlay); }
    /// Painted over the images.
    void setOverOverlay(Overlay overlay) { m_over = std::move(overlay); }
    /// Where the over image of a split picture is drawn (a series growing in); none by default.
    void setOverTransform(const QTransform &transform);
    /// The images shown are those of the last picture.
    bool isPictureCurrent() const { return m_shownVersion == m_version; }
    /// The images shown, for tests.
    const ChartImages &images() const { return m_images; }

Q_SIGNALS:
    /// The view's size changed: the owner lays its chart out again and hands a new picture.
    void resized();
    /// New images are up.
    void pictureShown();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void requestImages();

    BackgroundWork *m_work = nullptr;
    QObject *m_stream = nullptr;
    ChartPicture m_picture;
    ChartImages m_images;
    Overlay m_between;
    Overlay m_over;
    QTransform m_overTransform;
    quint64 m_version = 0;
    quint64 m_shownVersion = 0;
    std::optional<quint64> m_pending;
};

} // namespace chart
} // namespace velmora
