#include "kit/ui_kit/dropdown/dropdown_picker.h"

#include "kit/ui_kit/dialog/velmora_dialog.h"

#include <QWidget>

#include <numeric>
#include <vector>

namespace velmora {

namespace {

// The kit's list picker: a bottom sheet on narrow windows, a dialog on wide ones.
void popupListPicker(QWidget *anchor, const QString &title, const QStringList &labels,
    int selectedIndex, std::function<void(std::optional<int>)> done)
{
    std::vector<int> indexes(size_t(labels.size()));
    std::iota(indexes.begin(), indexes.end(), 0);
    std::optional<int> selected;
    if (selectedIndex >= 0 && selectedIndex < labels.size())
        selected = selectedIndex;
    VelmoraDialog::showPickerWithLabel<int>(
        anchor, std::move(indexes), selected, title,
        [labels](const int &i) { return labels.at(i); }, std::move(done));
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
