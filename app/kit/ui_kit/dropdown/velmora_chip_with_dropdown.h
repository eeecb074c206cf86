#pragma once

#include "kit/ui_kit/button/button_geometry.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/utils/kit_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace velmora {

/// A bordered chip: a check box and a label, and while checked a dropdown beside the label (the
/// sample graphs pick a channel's axis with it).
template<typename T> class VelmoraChipWithDropdown : public QWidget
{
public:
    VelmoraChipWithDropdown(const QString &label, bool checked,
        std::function<void(bool)> onCheckedChanged, std::optional<T> value,
        std::function<void(const T &)> onValueChanged, std::vector<T> items,
        std::function<QString(const T &)> itemLabel = {}, double dropdownWidth = 120,
        QWidget *parent = nullptr)
        : QWidget(parent)
    {
        m_checkbox = new VelmoraCheckbox(checked, std::move(onCheckedChanged), QString(), this);
        m_label = new QLabel(label, this);
        m_label->setStyleSheet(QStringLiteral("font-family: \"JetBrainsMono\"; font-size: 10px;"));
        m_dropdown = new VelmoraDropdownButton<T>(std::move(value), std::move(onValueChanged),
            std::move(items), QStringLiteral("Axis"), this);
        if (itemLabel)
            m_dropdown->setItemLabel(std::move(itemLabel));
        m_dropdown->setFieldWidth(std::min(dropdownWidth, 120.0));
        m_dropdown->setBorderVisible(false);
        m_layout = new QHBoxLayout(this);
        m_layout->setSpacing(6);
        m_layout->addWidget(m_checkbox);
        m_layout->addWidget(m_label);
        m_layout->addWidget(m_dropdown);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setChecked(checked);
    }

    /// The owner's flag: the dropdown shows only while it is set.
    void setChecked(bool checked)
    {
        m_checkbox->setValue(checked);
        m_dropdown->setVisible(checked);
        m_layout->setContentsMargins(8, 2, checked ? 0 : 8, 2);
    }
    void setValue(std::optional<T> value) { m_dropdown->setValue(std::move(value)); }
    VelmoraCheckbox *checkbox() const { return m_checkbox; }
    VelmoraDropdownButton<T> *dropdown() const { return m_dropdown; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(withAlpha(kitTheme(this).scheme.onSurface, 0.2), 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    VelmoraCheckbox *m_checkbox;
    QLabel *m_label;
    VelmoraDropdownButton<T> *m_dropdown;
    QHBoxLayout *m_layout;
};

} // namespace velmora
