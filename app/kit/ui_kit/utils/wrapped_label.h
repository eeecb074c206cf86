#pragma once

#include <QLabel>

#include <vector>

namespace velmora {

/// A label that remembers its heights for the widths its layouts asked about. A word-wrapped
/// label lays its text out again at every height-for-width question, and nested box layouts ask
/// it many times over for the same few widths while a page is laid out.
class WrappedLabel final : public QLabel
{
public:
    using QLabel::QLabel;

    int heightForWidth(int width) const override;

private:
    /// What the height depends on besides the width; the answers are dropped when it changes.
    struct Inputs
    {
        QString text;
        QFont font;
        QMargins contents;
        QSize minimum;
        int margin = 0, indent = 0, frame = 0;
        Qt::Alignment alignment;
        bool wrap = false;
        bool operator==(const Inputs &) const = default;
    };
    Inputs inputs() const;

    mutable Inputs m_inputs;
    mutable std::vector<std::pair<int, int>> m_heights;
};

} // namespace velmora
