#pragma once

#include "features/dashboard/data/models/dashboard_model.h"
#include "logger.h"
#include "ui_library/common/models/widget_spec_v2/widget_data.h"
#include "ui_library/common/models/widget_spec_v2/widget_presentation.h"

#include <mutex>
#include <vector>

namespace velmora::test {

class RecordingLogger final : public Logger
{
public:
    void log(Level level, const QString &message, const QString &error, const QString &) override
    {
        std::lock_guard lock(m_mutex);
        m_lines.push_back({level, message, error});
    }
    struct Line
    {
        Level level;
        QString message;
        QString error;
    };
    std::vector<Line> lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    int count(Level level, const QString &message) const
    {
        std::lock_guard lock(m_mutex);
        int n = 0;
        for (const Line &l : m_lines)
            n += l.level == level && l.message == message;
        return n;
    }
    bool contains(const QString &fragment) const
    {
        std::lock_guard lock(m_mutex);
        for (const Line &l : m_lines)
            if (l.message.contains(fragment))
                return true;
        return false;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};

inline VelmoraWidgetSpecV2 noteWidget(const QString &id, WidgetLayout layout = {},
    const QString &title = QStringLiteral("Note"))
{
    return VelmoraWidgetSpecV2(id, title, WidgetKind::content, layout, StaticContentData::shared(),
        NotePresentation::shared(), VelmoraTimeRange(), WidgetContent {QStringLiteral("text")});
}

inline WidgetLayout cell(int64_t x, int64_t y, int64_t w = 1, int64_t h = 1, int64_t z = 0)
{
    WidgetLayout l;
    l.x = x;
    l.y = y;
    l.z = z;
    l.width = w;
    l.height = h;
    return l;
}

} // namespace velmora::test
