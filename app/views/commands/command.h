// The palette's entries: the global commands, search hits and the ask entry.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace velmora {

/// The page of the main navigation a command needs before its action runs.
enum class RequiredPage { any, home, integrations, settings };

/// "home", "any", ...
QString requiredPageName(RequiredPage page);
/// The main navigation's page index; none for any.
std::optional<int> requiredPageIndex(RequiredPage page);

/// A tag chip under an entry.
struct CommandChip
{
    QColor color;
    QString label;
};

/// One palette entry. The secondary parts, when present, show instead of secondaryText; the
/// chips show under them.
struct Command
{
    QString name;
    std::optional<QString> secondaryText;
    QStringList secondaryParts;
    std::vector<CommandChip> chips;
    char32_t icon = 0;
    /// May start asynchronous work; nobody waits for it.
    std::function<void()> action;
    RequiredPage requiredPage = RequiredPage::any;
    /// The ask entry is drawn in the accent colour.
    bool isAskEntry = false;

    /// Debugging form.
    QString toString() const;
};

/// "<name>|<secondaryText or empty>|<required page name>".
QString commandKey(const Command &command);

} // namespace velmora
