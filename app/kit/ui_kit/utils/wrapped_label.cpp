#include "kit/ui_kit/utils/wrapped_label.h"

namespace velmora {

WrappedLabel::Inputs WrappedLabel::inputs() const
{
    return {text(), font(), contentsMargins(), minimumSize(), margin(), indent(), frameWidth(),
        alignment(), wordWrap()};
}

int WrappedLabel::heightForWidth(int width) const
{
    Inputs now = inputs();
    if (!(now == m_inputs)) {
        m_inputs = std::move(now);
        m_heights.clear();
    }
    for (const auto &[w, h] : m_heights)
        if (w == width)
            return h;
    const int height = QLabel::heightForWidth(width);
    // A handful of widths at most while a page settles; an old one is dropped beyond that.
    if (m_heights.size() >= 8)
        m_heights.erase(m_heights.begin());
    m_heights.emplace_back(width, height);
    return height;
}

} // namespace velmora
