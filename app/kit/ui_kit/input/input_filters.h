#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace velmora {

/// One rule on typed or pasted text: gets the text before and after the edit, returns the text
/// the field keeps.
using TextInputFilter = std::function<QString(const QString &before, const QString &after)>;

/// The longest leading part of the text of the form digits, at most one point, digits.
QString keepLeadingNumber(const QString &text);
/// Only digits, "/", "-", "." and white space.
QString keepDateCharacters(const QString &text);

TextInputFilter numberInputFilter();
TextInputFilter dateCharactersFilter();
/// Refuses an edit that would make the text longer than the limit.
TextInputFilter maxLengthFilter(int maxLength);

QString applyInputFilters(
    const std::vector<TextInputFilter> &filters, const QString &before, const QString &after);

} // namespace velmora
