#pragma once

#include <QCheckBox>

#include <functional>

namespace velmora {

/// The kit's check box: always enabled, the same on both forms; the label in labelMedium.
class VelmoraCheckbox : public QCheckBox
{
    Q_OBJECT
public:
    VelmoraCheckbox(bool value, std::function<void(bool)> onChanged = {}, const QString &label = {},
        QWidget *parent = nullptr);

    void setValue(bool value);
    bool value() const { return isChecked(); }

private:
    std::function<void(bool)> m_onChanged;
};

} // namespace velmora
