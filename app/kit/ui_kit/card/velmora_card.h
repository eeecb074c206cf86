#pragma once

#include <QWidget>

namespace velmora {

class KitFormFollower;

/// A card frame around one child; the only kit control with state (whether the mouse is over it).
class VelmoraCard : public QWidget
{
    Q_OBJECT
public:
    explicit VelmoraCard(QWidget *child = nullptr, QWidget *parent = nullptr);

    void setChild(QWidget *child);
    QWidget *child() const { return m_child; }
    void setSelected(bool selected);
    void setHoverHighlight(bool highlight);
    /// Outer margin and inner padding, each on all four sides.
    void setMargin(int margin);
    void setPadding(int padding);
    int margin() const { return m_margin; }
    int padding() const { return m_padding; }
    bool isHovered() const { return m_hovered; }
    QColor borderColor() const;
    int borderWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void relayout();

    QWidget *m_child = nullptr;
    int m_margin = 0;
    int m_padding = 0;
    bool m_selected = false;
    bool m_hoverHighlight = false;
    bool m_hovered = false;
    KitFormFollower *m_follower = nullptr;
};

} // namespace velmora
