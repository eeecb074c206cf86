// A layout that wraps its items into lines, left to right: chips, tags, attachments.
#pragma once

#include <QLayout>
#include <QList>

namespace velmora {

class FlowLayout : public QLayout
{
public:
    FlowLayout(int spacing, QWidget *parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;
    /// The gap between wrapped lines; negative: the spacing inside a line.
    void setLineSpacing(int spacing) { m_lineSpacing = spacing; }
    int lineSpacing() const { return m_lineSpacing < 0 ? spacing() : m_lineSpacing; }

private:
    int arrange(const QRect &rect, bool apply) const;
    QList<QLayoutItem *> m_items;
    int m_lineSpacing = -1;
};

} // namespace velmora
