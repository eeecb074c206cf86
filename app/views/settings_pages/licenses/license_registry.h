#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace velmora {

/// One licence of the shipped dependencies: the packages it covers and its text as paragraphs.
struct LicenseEntry
{
    QStringList packages;
    QStringList paragraphs;
};

/// The licences bundled with the application, in registry order.
std::vector<LicenseEntry> collectLicenseEntries();

/// An entry's title as the page shows it: its packages' names, a font's kind ("Inter (font)")
/// in the language shown.
QString licenseEntryTitle(const LicenseEntry &entry);

/// The text of licenses.txt: per entry the "Package: " line, 40 "─", the paragraphs, an empty
/// line and 80 "═".
QString buildLicensesText(const std::vector<LicenseEntry> &entries);

} // namespace velmora
