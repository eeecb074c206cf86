#pragma once

#include "kit/query_pickers/input/column_selector.h"

#include <QWidget>

#include <algorithm>

namespace velmora {

/// A wrap whose minimum is one line: its height comes from the width it gets (height for
/// width), so a row of chips takes one line when they fit instead of one line each.
class CalendarWrapLayout : public WrapLayout
{
public:
    using WrapLayout::WrapLayout;

    QSize minimumSize() const override
    {
        QSize s;
        for (int i = 0; i < count(); ++i)
            s = s.expandedTo(itemAt(i)->minimumSize());
        const QMargins m = contentsMargins();
        return s + QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    QSize sizeHint() const override
    {
        int w = 0;
        for (int i = 0; i < count(); ++i)
            w += itemAt(i)->sizeHint().width() + spacing();
        return {w, heightForWidth(std::max(1, w))};
    }
};

/// A holder of a wrap that keeps exactly the height its lines take at its width, for parents
/// that hand out height without asking for the height at a width.
class CalendarWrapHolder : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (layout()) {
            const int h = layout()->heightForWidth(width());
            if (h > 0 && h != height())
                setFixedHeight(h);
        }
    }
};

} // namespace velmora
