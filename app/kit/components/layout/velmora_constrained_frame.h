#pragma once

#include <QScrollArea>

namespace velmora {

/// The frame of a settings-style page: a vertical scroll view that can always be dragged, even
/// when its content fits, with an 8 px margin and the child centred at most 800 px wide.
class VelmoraConstrainedFrame : public QScrollArea
{
    Q_OBJECT
public:
    explicit VelmoraConstrainedFrame(QWidget *child, QWidget *parent = nullptr);
    QWidget *child() const { return m_child; }

    static constexpr int kMaxWidthPx = 800;
    static constexpr int kMarginPx = 8;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitBody();
    void fitHeight();

    QWidget *m_child;
    QWidget *m_body;
};

} // namespace velmora
