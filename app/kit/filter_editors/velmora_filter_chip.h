#pragma once

#include "kit/filter_editors/filter_chip_rules.h"
#include "models/widget_models/velmora_filter.h"

#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace velmora {

/// One filter as a rounded label with an optional edit button and a remove button. It grows in
/// when created, leans out under the pointer and shrinks away on remove before it reports the
/// removal; the owner takes it out of its list (a chip whose remove does nothing stays, drawn
/// at scale zero). The whole chip, buttons included, is drawn through one painter transform, so
/// the layout around it never moves while it animates.
class VelmoraFilterChip : public QWidget
{
    Q_OBJECT
public:
    VelmoraFilterChip(VelmoraFilter filter, std::function<void()> onRemove,
        std::function<void()> onEdit = {}, QWidget *parent = nullptr);

    const VelmoraFilter &filter() const { return m_filter; }
    /// The same chip showing a changed filter (an update keeps its id and its chip).
    void setFilter(const VelmoraFilter &filter);
    QString label() const { return m_label; }
    bool hasEditButton() const { return bool(m_onEdit); }
    bool isHovered() const { return m_hovered; }
    /// In the chip's own (unscaled) coordinates.
    QRect editButtonRect() const;
    QRect removeButtonRect() const;
    double scale() const;
    QColor labelColor() const;

    /// Tests move these on by hand (setCurrentTime).
    QVariantAnimation *entryAnimation() const { return m_entry; }
    QVariantAnimation *exitAnimation() const { return m_exit; }
    QVariantAnimation *hoverAnimation() const { return m_hover; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void animateRemoval();
    QFont labelFont() const;
    int labelHeightFor(int width) const;
    FilterChipGeometry geometryFor(int width) const;

    VelmoraFilter m_filter;
    QString m_label;
    std::function<void()> m_onRemove;
    std::function<void()> m_onEdit;
    bool m_hovered = false;
    QRect m_pressed;
    QPoint m_pointer {-1, -1};
    QVariantAnimation *m_entry;
    QVariantAnimation *m_exit;
    QVariantAnimation *m_hover;
};

/// A selectable chip with a monospace label (bold when selected) whose colours invert with the
/// selection; a selected chip is raised and drawn at up to 1.1 times its size. It never changes
/// its own state: a tap reports the new state and the owner passes it back.
class VelmoraTextFilterChip : public QWidget
{
    Q_OBJECT
public:
    VelmoraTextFilterChip(QString label, bool selected, std::function<void(bool)> onSelected,
        QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString label() const { return m_label; }
    double scale() const;
    QColor backgroundColor() const;
    QColor textColor() const;
    QFont labelFont() const;
    QVariantAnimation *animation() const { return m_animation; }

    QSize sizeHint() const override;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    bool m_selected;
    std::function<void(bool)> m_onSelected;
    QVariantAnimation *m_animation;
};

} // namespace velmora
