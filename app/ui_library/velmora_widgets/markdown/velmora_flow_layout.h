#pragma once

#include <QLayout>

#include <vector>

namespace velmora {

/// Lays items left to right, wrapping onto further lines, each line's items centred across it.
/// Items whose width follows their height (Markdown text) get at most the line's width.
class VelmoraFlowLayout : public QLayout
{
public:
    VelmoraFlowLayout(QWidget *parent, int spacing);
    ~VelmoraFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    int place(const QRect &rect, bool apply) const;
    std::vector<QLayoutItem *> m_items;
};

} // namespace velmora
