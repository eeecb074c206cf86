#include "kit/ui_kit/checkbox/velmora_checkbox.h"

namespace velmora {

VelmoraCheckbox::VelmoraCheckbox(
    bool value, std::function<void(bool)> onChanged, const QString &label, QWidget *parent)
    : QCheckBox(label, parent), m_onChanged(std::move(onChanged))
{
    setChecked(value);
    setProperty("role", QStringLiteral("labelMedium"));
    setCursor(Qt::PointingHandCursor);
    // Only the user's toggles report; setValue from the owner does not call back.
    connect(this, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_onChanged)
            m_onChanged(checked);
    });
}

void VelmoraCheckbox::setValue(bool value)
{
    setChecked(value);
}

} // namespace velmora

#include "moc_velmora_checkbox.cpp"
