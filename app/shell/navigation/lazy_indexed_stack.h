#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class QStackedLayout;

namespace velmora {

/// The page stack: builds a page the first time it is shown and keeps it afterwards. Hidden
/// pages get no resize until they are visible again, so they keep their last window metrics.
class LazyIndexedStack : public QWidget
{
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget *(int index, QWidget *parent)>;

    explicit LazyIndexedStack(PageFactory factory, QWidget *parent = nullptr);

    /// Sets the number of children; the flags of the common prefix are kept.
    void setCount(int count);
    int count() const { return int(m_activated.size()); }
    /// Shows child index (kept inside the children), building it on first show.
    void setIndex(int index);
    int index() const { return m_index; }
    bool isActivated(int index) const;
    /// The built page at index, or null while it was never shown.
    QWidget *page(int index) const;

private:
    PageFactory m_factory;
    QStackedLayout *m_layout;
    std::vector<bool> m_activated;
    std::vector<QWidget *> m_slots;
    std::vector<QWidget *> m_pages;
    int m_index = 0;
};

} // namespace velmora
