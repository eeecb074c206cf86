#pragma once

#include <QLayout>

#include <vector>

namespace velmora {

/// Items left to right, wrapping onto further lines, with separate gaps across and between lines.
class SleepWrapLayout : public QLayout
{
public:
    SleepWrapLayout(QWidget *parent, int horizontalGap, int verticalGap);
    ~SleepWrapLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;

private:
    int place(const QRect &rect, bool apply) const;
    std::vector<QLayoutItem *> m_items;
    int m_h;
    int m_v;
};

} // namespace velmora
