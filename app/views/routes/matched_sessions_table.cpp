/*
 * Builds the whole table once, in the constructor, from the lists passed in: a row per match with
 * its date, its score and a dot with a time for each section. The efforts are looked up by section
 * id and then by session id, while the colours go by the section's position in its list. Both
 * classes paint by hand around their child widgets, so the layout margins have to agree with the
 * painting code.
 */
#include "views/routes/matched_sessions_table.h"

#include "core/foundation/l10n/decimal_text.h"
#include "views/routes/route_texts.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

namespace {

class EffortDot : public QWidget
{
public:
    EffortDot(std::optional<int64_t> seconds, QColor color, QWidget *parent)
        : QWidget(parent), m_color(color)
    {
        // A section without a time keeps its dot and colour, faded to 30 percent opacity, so the
        // columns still match from row to row.
        if (!seconds)
            m_color.setAlphaF(0.3);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 0, 0, 0);
        row->setSpacing(4);
        // An empty widget keeps the place free for the dot that paintEvent draws. The margin of 12
        // and the size of 8 appear again there and in the fixed width, so the three must change
        // together.
        auto *spacer = new QWidget(this);
        spacer->setFixedSize(8, 8);
        row->addWidget(spacer);
        auto *text = new QLabel(route_texts::durationText(seconds), this);
        text->setObjectName(QStringLiteral("effortTime"));
        QFont f = text->font();
        f.setPointSize(10);
        text->setFont(f);
        row->addWidget(text);
        // One width for every cell, so a section's dots line up down the table.
        setFixedWidth(12 + 8 + 4 + QFontMetrics(f).horizontalAdvance(QStringLiteral("000:00")) + 4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        // Half the diameter is taken off the middle to centre the dot: at a height of 20 the top
        // is 20 / 2 - 4 = 6, and the dot covers 6 to 14.
        p.drawEllipse(QRectF(12, height() / 2.0 - 4, 8, 8));
    }

private:
    QColor m_color;
};

} // namespace

QString MatchedSessionsTable::scoreText(std::optional<double> score)
{
    // The score is a fraction, rounded to a whole percent: 0.874 gives 87 and 0.875 gives 88.
    // Values outside 0 to 1 are not clamped.
    if (!score)
        return QStringLiteral("—");
    return percentText(QString::number(std::llround(*score * 100)));
}

MatchedSessionsTable::MatchedSessionsTable(const std::vector<RouteSessionMatch> &matches,
    const std::map<QString, DateTime> &sessionStarts, const std::vector<RouteSection> &sections,
    const std::map<QString, std::vector<SectionEffort>> &effortsBySection,
    const std::vector<QColor> &sectionColors, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("matchedSessionsTable"));
    // Without matches no layout is made and the widget hides itself explicitly, so showing the
    // parent later does not bring it up.
    if (matches.empty()) {
        hide();
        return;
    }
    auto *column = new QVBoxLayout(this);
    // One pixel on each side keeps the rows and dividers off the border that paintEvent draws.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    for (size_t m = 0; m < matches.size(); ++m) {
        const RouteSessionMatch &match = matches[m];
        if (m > 0) {
            auto *divider = new QFrame(this);
            divider->setFixedHeight(1);
            divider->setAutoFillBackground(true);
            QPalette p = divider->palette();
            p.setColor(QPalette::Window, route_texts::faint(this));
            divider->setPalette(p);
            column->addWidget(divider);
        }
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("matchRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(12, 8, 12, 8);
        line->setSpacing(0);
        // The run's own day: when it was matched says nothing about the run.
        const auto start = sessionStarts.find(match.sessionId);
        const DateTime &day = start != sessionStarts.end() ? start->second : match.matchedAt;
        auto *date = new QLabel(route_texts::dateText(day.toLocal().toQDateTime()), row);
        date->setObjectName(QStringLiteral("matchDate"));
        line->addWidget(date, 3);
        auto *score = new QLabel(scoreText(match.similarityScore), row);
        score->setObjectName(QStringLiteral("matchScore"));
        line->addWidget(score, 1);
        for (size_t i = 0; i < sections.size(); ++i) {
            std::optional<int64_t> seconds;
            auto found = effortsBySection.find(sections[i].id);
            // The first effort of this session in the section's list wins. With no entry for the
            // section or none for the session, seconds stays empty and the dot is drawn faded.
            if (found != effortsBySection.end())
                for (const SectionEffort &e : found->second)
                    if (e.sessionId == match.sessionId) {
                        seconds = e.durationSeconds;
                        break;
                    }
            // A colour list shorter than the section list is allowed: with three sections and two
            // colours, the third dot is gray.
            const QColor color = i < sectionColors.size() ? sectionColors[i] : QColor(Qt::gray);
            line->addWidget(new EffortDot(seconds, color, row));
        }
        column->addWidget(row);
    }
}

void MatchedSessionsTable::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(route_texts::faint(this), 1));
    p.setBrush(Qt::NoBrush);
    // A pen one pixel wide is centred on its path, so the half pixel inset keeps the whole line
    // inside the widget and sharp on the straight edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace velmora

#include "moc_matched_sessions_table.cpp"
