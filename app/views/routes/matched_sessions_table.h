#pragma once

#include "features/routes/data/route_store.h"

#include <QColor>
#include <QWidget>

#include <map>
#include <vector>

namespace velmora {

/// The sessions matched to a route, one row each: the session's day (the match's when the
/// session is gone), the score and the session's
/// time on every section beside a dot of the section's colour. Read only; absent without
/// matches.
class MatchedSessionsTable : public QWidget
{
    Q_OBJECT
public:
    MatchedSessionsTable(const std::vector<RouteSessionMatch> &matches,
        const std::map<QString, DateTime> &sessionStarts, const std::vector<RouteSection> &sections,
        const std::map<QString, std::vector<SectionEffort>> &effortsBySection,
        const std::vector<QColor> &sectionColors, QWidget *parent = nullptr);

    /// "87%"; "—" without a score.
    static QString scoreText(std::optional<double> score);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velmora
