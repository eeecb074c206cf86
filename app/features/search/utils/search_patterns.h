#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

/// The LIKE patterns of a typed text: the text itself, plus the written forms of a full date
/// ("15.3.2024"), or only the forms of a day and month ("1.2") in each year from five before
/// to five after currentYear. Patterns are bound, so a typed "%" or "_" stays a wildcard.
QStringList generateSearchPatterns(const QString &text, int currentYear);
/// The same with the current local year.
QStringList generateSearchPatterns(const QString &text);

} // namespace velmora
