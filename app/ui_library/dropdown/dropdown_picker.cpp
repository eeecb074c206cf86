/*
 * Shows labels in a popup menu and reports the chosen index, or nullopt when the menu closes
 * without a choice. The picker in use sits in one static slot: the menu is its first value, and
 * setting an empty function brings the menu back.
 */
#include "ui_library/dropdown/dropdown_picker.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace velmora {

namespace {

void popupListPicker(QWidget *anchor, const QString &title, const QStringList &labels,
    int selectedIndex, std::function<void(std::optional<int>)> done)
{
    auto *menu = new QMenu(anchor);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("dropdown_picker"));
    menu->setTitle(title);
    // Shared by the copies of finish held in the connections, so the first answer wins and done
    // runs at most once.
    auto answered = std::make_shared<bool>(false);
    auto finish = [done, answered](std::optional<int> value) {
        if (*answered)
            return;
        *answered = true;
        if (done)
            done(value);
    };
    for (int i = 0; i < labels.size(); ++i) {
        QAction *action = menu->addAction(labels.at(i));
        action->setCheckable(true);
        action->setChecked(i == selectedIndex);
        QObject::connect(action, &QAction::triggered, menu, [finish, i] { finish(i); });
    }
    // A close without a choice is a dismissal; the choice's own signal comes first.
    QObject::connect(menu, &QMenu::aboutToHide, menu, [menu, finish] {
        // Queued so that a choice made while the menu is hiding is reported first; this call then
        // finds the question answered.
        QMetaObject::invokeMethod(menu, [finish] { finish(std::nullopt); }, Qt::QueuedConnection);
    });
    const QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QPoint();
    if (anchor)
        menu->setMinimumWidth(anchor->width());
    menu->popup(at);
}

DropdownPicker &pickerSlot()
{
    static DropdownPicker picker = popupListPicker;
    return picker;
}

} // namespace

DropdownPicker defaultDropdownPicker()
{
    return pickerSlot();
}

void setDefaultDropdownPicker(DropdownPicker picker)
{
    pickerSlot() = picker ? std::move(picker) : DropdownPicker(popupListPicker);
}

} // namespace velmora
