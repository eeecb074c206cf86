/*
 * Puts an empty slot widget into a stacked layout for each index and asks the factory for the page
 * when that index is first shown. Slots, pages and activated flags keep the same length, so
 * setCount changes them together.
 */
#include "shell/navigation/lazy_indexed_stack.h"

#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

LazyIndexedStack::LazyIndexedStack(PageFactory factory, QWidget *parent)
    : QWidget(parent), m_factory(std::move(factory))
{
    setObjectName(QStringLiteral("LazyIndexedStack"));
    m_layout = new QStackedLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void LazyIndexedStack::setCount(int count)
{
    count = std::max(count, 0);
    // Trims from the back, so the remaining pages keep their index. A built page is a child of its
    // slot and goes with it.
    while (int(m_slots.size()) > count) {
        QWidget *slot = m_slots.back();
        m_layout->removeWidget(slot);
        slot->deleteLater();
        m_slots.pop_back();
        m_pages.pop_back();
        m_activated.pop_back();
    }
    while (int(m_slots.size()) < count) {
        // A zero-size placeholder until the page is first shown.
        auto *slot = new QWidget(this);
        auto *slotLayout = new QVBoxLayout(slot);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        m_layout->addWidget(slot);
        m_slots.push_back(slot);
        m_pages.push_back(nullptr);
        m_activated.push_back(false);
    }
    // Shrinking from 5 to 3 while 4 is shown selects 2. This also builds the page there if it was
    // not activated yet.
    if (count > 0)
        setIndex(std::clamp(m_index, 0, count - 1));
}

void LazyIndexedStack::setIndex(int index)
{
    if (m_slots.empty())
        return;
    index = std::clamp(index, 0, int(m_slots.size()) - 1);
    m_index = index;
    if (!m_activated[size_t(index)]) {
        // Set before the factory runs, so an index is not built again if the factory returns null
        // or calls back into setIndex.
        m_activated[size_t(index)] = true;
        QWidget *slot = m_slots[size_t(index)];
        QWidget *built = m_factory ? m_factory(index, slot) : nullptr;
        if (built) {
            slot->layout()->addWidget(built);
            m_pages[size_t(index)] = built;
        }
    }
    m_layout->setCurrentIndex(index);
}

bool LazyIndexedStack::isActivated(int index) const
{
    return index >= 0 && index < int(m_activated.size()) && m_activated[size_t(index)];
}

QWidget *LazyIndexedStack::page(int index) const
{
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)] : nullptr;
}

} // namespace velmora

#include "moc_lazy_indexed_stack.cpp"
