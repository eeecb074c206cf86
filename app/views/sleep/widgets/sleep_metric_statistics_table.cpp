/*
 * Lays out sleep statistics as a five-column grid with a shaded header. Rows are computed once in
 * the constructor and turned into labels, so the table doesn't update when the sleep data changes
 * later. The header background and the divider lines share grid cells with the labels instead of
 * taking rows of their own.
 */
#include "views/sleep/widgets/sleep_metric_statistics_table.h"

#include "core/foundation/l10n/texts/session_details_texts.h"

#include "views/sleep/widgets/sleep_chart_style.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>

namespace velmora {

SleepMetricStatisticsTable::SleepMetricStatisticsTable(const Sleep &sleep, QWidget *parent)
    : QWidget(parent), m_rows(statisticRowsFor(sleep))
{
    setObjectName(QStringLiteral("sleep_statistics_table"));
    if (m_rows.empty()) {
        // Without rows the widget gets no layout and takes up no space.
        setFixedSize(0, 0);
        return;
    }
    const SleepChartStyle style = sleepChartStyleFor(this);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    // Relative widths 2.5, 1.5, 1.5, 1.5, 1.2.
    const int stretch[] = {25, 15, 15, 15, 12};
    // Qt's stretch factors are integers, so the relative widths are multiplied by ten.
    for (int c = 0; c < 5; ++c)
        grid->setColumnStretch(c, stretch[c]);
    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("sleep_statistics_header"));
    header->setStyleSheet(
        QStringLiteral("QFrame#sleep_statistics_header { background: %1; border-radius: 4px; }")
            .arg(style.divider.name(QColor::HexArgb)));
    // Spans all five columns and is created before the header labels, so it lies behind them and
    // shows through their transparent backgrounds.
    grid->addWidget(header, 0, 0, 1, 5);
    const QString headerTexts[]
        = {QString(), tx(l10n::detMin), tx(l10n::detMax), tx(l10n::detAvg), QString()};
    for (int c = 0; c < 5; ++c) {
        auto *label = new QLabel(headerTexts[c], this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setStyleSheet(QStringLiteral(
            "font-size: 11px; font-weight: 600; padding: 8px 12px; background: transparent;"));
        grid->addWidget(label, 0, c);
    }
    // Row 0 is the header, so data cells count from 1: the first row's maximum is named
    // sleep_statistics_cell_1_2.
    int r = 1;
    for (const StatisticRow &row : m_rows) {
        const QString cells[] = {row.label, row.min, row.max, row.avg, row.unit};
        for (int c = 0; c < 5; ++c) {
            auto *label = new QLabel(cells[c], this);
            label->setObjectName(QStringLiteral("sleep_statistics_cell_%1_%2").arg(r).arg(c));
            label->setAlignment(
                c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            QString css = QStringLiteral("padding: 10px 12px; background: transparent;");
            if (c == 0)
                css += QStringLiteral("font-weight: 500;");
            // The unit colour is written with its alpha, as the plain colour name would drop it
            // and lose the dimming.
            if (c == 4)
                css += QStringLiteral("font-size: 11px; color: %1;")
                           .arg(style.dimText.name(QColor::HexArgb));
            label->setStyleSheet(css);
            grid->addWidget(label, r, c);
        }
        auto *line = new QFrame(this);
        line->setFixedHeight(1);
        line->setStyleSheet(
            QStringLiteral("background: %1;").arg(style.divider.name(QColor::HexArgb)));
        // The line shares the row's cells and sits at their bottom edge, so the grid rows still
        // match the data rows one to one.
        grid->addWidget(line, r, 0, 1, 5, Qt::AlignBottom);
        ++r;
    }
}

} // namespace velmora

#include "moc_sleep_metric_statistics_table.cpp"
