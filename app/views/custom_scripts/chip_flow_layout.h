/*
 * A wrapping layout whose height depends on its width: heightForWidth runs the placement without
 * moving items, and setGeometry runs the same placement for real.
 */
#pragma once

#include <QLayout>
#include <QList>

namespace velmora {

/// Lays its widgets out in rows that wrap at the available width.
class ChipFlowLayout : public QLayout
{
public:
    explicit ChipFlowLayout(QWidget *parent = nullptr, int spacing = 6);
    ~ChipFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    // value() gives null past the end, which is how callers walking a QLayout know to stop.
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Returns the height used, without a gap after the last row; items move only when apply is
    // true.
    int place(const QRect &rect, bool apply) const;
    QList<QLayoutItem *> m_items;
    int m_gap;
};

} // namespace velmora
