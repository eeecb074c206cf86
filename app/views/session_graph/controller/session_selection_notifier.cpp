/*
 * Keeps one time range that is opened at a single moment, stretched while selecting and put in
 * order at the end, so before endSelection() the stored end may lie ahead of the start.
 */
#include "views/session_graph/controller/session_selection_notifier.h"

#include <utility>

namespace velmora {

SessionSelectionNotifier::SessionSelectionNotifier(QObject *parent) : QObject(parent)
{
}

void SessionSelectionNotifier::startSelection(const DateTime &time)
{
    m_start = time;
    m_end = time;
    m_selecting = true;
    Q_EMIT changed();
}

void SessionSelectionNotifier::updateSelection(const DateTime &time)
{
    if (!m_selecting)
        return;
    m_end = time;
    Q_EMIT changed();
}

void SessionSelectionNotifier::endSelection()
{
    m_selecting = false;
    // A range stretched backwards, say from 10:20 to 10:05, is swapped to run from 10:05 to 10:20.
    if (m_start && m_end && *m_end < *m_start)
        std::swap(m_start, m_end);
    Q_EMIT changed();
}

void SessionSelectionNotifier::clearSelection()
{
    m_start.reset();
    m_end.reset();
    m_selecting = false;
    Q_EMIT changed();
}

} // namespace velmora

#include "moc_session_selection_notifier.cpp"
