/*
 * Gives palette commands their text forms and maps the page a command requires to an index of the
 * main navigation.
 */
#include "views/commands/command.h"

#include "kit/shell_kit/navigation/velmora_destination.h"

namespace velmora {

QString requiredPageName(RequiredPage page)
{
    switch (page) {
    case RequiredPage::any:
        return QStringLiteral("any");
    case RequiredPage::home:
        return QStringLiteral("home");
    case RequiredPage::integrations:
        return QStringLiteral("integrations");
    case RequiredPage::settings:
        return QStringLiteral("settings");
    }
    return QStringLiteral("any");
}

std::optional<int> requiredPageIndex(RequiredPage page)
{
    switch (page) {
    case RequiredPage::any:
        // No index means that the command can run on whatever page is shown, so callers must not
        // take it for an error.
        return std::nullopt;
    case RequiredPage::home:
        return page::home;
    case RequiredPage::integrations:
        return page::integrations;
    case RequiredPage::settings:
        return page::settings;
    }
    return std::nullopt;
}

QString Command::toString() const
{
    // All texts go into one arg call, which fills the places in a single pass: a name that itself
    // contains "%2" stays as it is. The icon is printed as upper-case hex, so 0xe5 becomes U+E5.
    return QStringLiteral("Command(name: %1, secondaryText: %2, secondaryWidgets: %3, subWidgets: "
                          "%4, icon: U+%5, requiredPage: RequiredPage.%6, action: %7)")
        .arg(name, secondaryText.value_or(QStringLiteral("null")),
            secondaryParts.isEmpty() ? QStringLiteral("null") : secondaryParts.join(u' '),
            chips.empty() ? QStringLiteral("null") : QString::number(chips.size()),
            QString::number(uint(icon), 16).toUpper(), requiredPageName(requiredPage),
            action ? QStringLiteral("Closure") : QStringLiteral("null"));
}

QString commandKey(const Command &command)
{
    // A missing and an empty secondary text give the same key. "Open" without one and with the
    // settings page becomes "Open||settings".
    return command.name + u'|' + command.secondaryText.value_or(QString()) + u'|'
        + requiredPageName(command.requiredPage);
}

} // namespace velmora
