#pragma once

#include "core/foundation/types/value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace velmora {

/// Thrown for sub-window arguments that cannot be read: the third argument is missing, is not
/// JSON, or is not a JSON object.
class InvalidWindowArguments : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// What the start arguments say about this window. A sub-window is started with "multi_window",
/// its window id and a JSON object; the main window with none of these.
struct StartArguments
{
    /// True whenever the arguments hold "multi_window", also with an empty JSON argument, so
    /// the main-window-only steps never run in a sub-window.
    bool isSubWindow = false;
    /// The object's "id" text, else its "header" text; absent for the main window.
    std::optional<QString> windowId;
    /// The decoded JSON object; absent for the main window, empty for an empty argument.
    std::optional<ValueMap> windowArgs;
    /// The first argument in the application's own link scheme ("velmora:…"): the link the
    /// system started the main window with; absent for a sub-window.
    std::optional<QString> deepLink;

    /// Reads the arguments (without the program name). Throws InvalidWindowArguments.
    static StartArguments parse(const QStringList &arguments);

    /// The arguments this process was started with; main-window defaults until set.
    static const StartArguments &current();
    static void setCurrent(const StartArguments &arguments);
};

} // namespace velmora
