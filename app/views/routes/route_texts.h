#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

namespace velmora::route_texts {

/// Colour i mod 6: orange, cyan, purple, yellow, green, pink.
QColor sectionColor(int index);
/// The widget's text colour at a tenth of its strength, for rules and grid lines.
QColor faint(const QWidget *w);
/// Minutes without hours, ":" and two-digit seconds ("62:05"); "—" for none.
QString durationText(std::optional<int64_t> seconds);
/// From 1000 m kilometres with `kmDecimals` decimals, below that whole metres; "—" for none.
QString distanceText(std::optional<double> metres, int kmDecimals);
/// The sport with its first character upper-cased; the rest unchanged.
QString sportLabel(const QString &sportType);
/// "dd MMM yyyy" in English, "d.M.yyyy" in Finnish.
QString dateText(const QDateTime &date);
/// A pace in seconds per kilometre rounded to whole seconds, as "m:ss"; "—" for none.
QString paceText(std::optional<double> secondsPerKm);
/// "<n> run" for 1, "<n> runs" otherwise, in the language shown.
QString runsText(int64_t count);

} // namespace velmora::route_texts
