#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace velmora {

/// Opens the picker sheet of the mobile dropdown: labels, the selected index and a title; calls
/// `done` once with the chosen index, or empty when dismissed.
using DropdownPicker = std::function<void(QWidget *anchor, const QString &title,
    const QStringList &labels, int selectedIndex, std::function<void(std::optional<int>)> done)>;

/// The picker every mobile dropdown uses unless it is given its own. The kit's default is a
/// plain pop-up list; the application sets its dialog picker here at start-up.
DropdownPicker defaultDropdownPicker();
void setDefaultDropdownPicker(DropdownPicker picker);

} // namespace velmora
