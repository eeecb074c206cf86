#include "views/session_details/view/session_statistics_table.h"

#include "kit/ui_kit/theme/theme_style.h"
#include "views/session_details/view/session_section_style.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>

namespace velmora::session_details {

using namespace style;

MetricStatisticsTable::MetricStatisticsTable(
    const TrainingSession &session, SpeedUnit unit, QWidget *parent)
    : QWidget(parent), m_rows(statisticRows(session, unit))
{
    setObjectName(QStringLiteral("MetricStatisticsTable"));
    if (m_rows.empty()) {
        setFixedHeight(0);
        return;
    }
    const bool dark = isDark(parent);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const int stretch[5] = {25, 15, 15, 15, 12};
    for (int c = 0; c < 5; ++c)
        grid->setColumnStretch(c, stretch[c]);
    auto *header = tintedBox(this, dark ? QColor(255, 255, 255, 13) : QColor(0, 0, 0, 5), {}, 0,
        QStringLiteral("stats_header"));
    grid->addWidget(header, 0, 0, 1, 5);
    const QStringList titles {
        QString(), QStringLiteral("Min"), QStringLiteral("Max"), QStringLiteral("Avg"), QString()};
    for (int c = 0; c < 5; ++c) {
        auto *cell = label(titles[c], this, 13, QFont::DemiBold);
        cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cell->setContentsMargins(12, 12, 12, 12);
        QPalette pal = cell->palette();
        pal.setColor(QPalette::WindowText, withAlpha(pal.color(QPalette::WindowText), 0.7));
        cell->setPalette(pal);
        grid->addWidget(cell, 0, c);
    }
    const QColor rule = dark ? QColor(255, 255, 255, 13) : QColor(0, 0, 0, 8);
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const auto &row = m_rows[r];
        const int gridRow = int(r) * 2 + 1;
        const QStringList cells {row.metric, row.min, row.max, row.avg, row.unit};
        for (int c = 0; c < 5; ++c) {
            auto *cell = label(cells[c], this, 13, c == 0 ? QFont::Medium : QFont::Normal);
            cell->setObjectName(QStringLiteral("stat_%1_%2").arg(r).arg(c));
            cell->setAlignment((c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            cell->setContentsMargins(12, 12, 12, 12);
            if (c == 4) {
                QPalette pal = cell->palette();
                pal.setColor(QPalette::WindowText, withAlpha(pal.color(QPalette::WindowText), 0.6));
                cell->setPalette(pal);
            }
            grid->addWidget(cell, gridRow, c);
        }
        auto *line = new QFrame(this);
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(rule)));
        grid->addWidget(line, gridRow + 1, 0, 1, 5);
    }
}

} // namespace velmora::session_details
