#pragma once

#include "kit/ui_kit/dropdown/dropdown_picker.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

class QMenu;

namespace velmora {

class KitFormFollower;

/// The drawn part of the kit's dropdown, on item labels and an index: on desktop a bordered
/// select that opens a pop-up list, on mobile a 44-high field that opens the picker sheet.
class VelmoraDropdownBase : public QWidget
{
    Q_OBJECT
public:
    explicit VelmoraDropdownBase(QWidget *parent = nullptr);

    void setPlaceholder(const QString &placeholder);
    void setLabel(const QString &label);
    /// Infinite for the full width.
    void setFieldWidth(double width);
    void setDropdownEnabled(bool enabled);
    bool isDropdownEnabled() const { return m_enabled; }
    /// The desktop form's border; off for a dropdown inside a chip.
    void setBorderVisible(bool visible);
    void setPicker(DropdownPicker picker) { m_picker = std::move(picker); }

    QString placeholder() const { return m_placeholder; }
    QString label() const { return m_label; }
    QStringList itemLabels() const { return m_labels; }
    int currentIndex() const { return m_current; }
    /// What the field shows: the current item's label, else the placeholder.
    QString shownText() const;
    bool isMobileForm() const;
    QColor borderColor() const;
    /// The desktop pop-up while it is open.
    QMenu *openMenu() const { return m_menu; }

    /// Opens the pop-up (desktop) or the picker (mobile); nothing when disabled, and on mobile
    /// nothing without items.
    void open();

    QSize sizeHint() const override;

protected:
    void setItemLabels(QStringList labels, int current);
    /// A choice made by the user; the typed dropdown reports it.
    virtual void chosen(int index) = 0;
    /// Makes the item labels again, at a change of the interface's language.
    virtual void relabel() { }

    void changeEvent(QEvent *event) override;

    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF fieldRect() const;
    int labelHeight() const;

    QString m_placeholder;
    QString m_label;
    /// The two as the owner gave them, which every change of language reads again.
    QString m_givenPlaceholder;
    QString m_givenLabel;
    QStringList m_labels;
    int m_current = -1;
    double m_width = 200;
    bool m_enabled = true;
    bool m_border = true;
    DropdownPicker m_picker;
    QMenu *m_menu = nullptr;
    KitFormFollower *m_follower = nullptr;
};

namespace detail {
template<typename T> QString itemText(const T &item)
{
    if constexpr (std::is_convertible_v<T, QString>)
        return QString(item);
    else if constexpr (std::is_enum_v<T>)
        return QString::number(static_cast<long long>(item));
    else if constexpr (std::is_arithmetic_v<T>)
        return QString::number(item);
    else
        return item.toString();
}
} // namespace detail

/// A single choice over values of any type. A choice of none is ignored; a disabled dropdown
/// does not open.
template<typename T> class VelmoraDropdownButton : public VelmoraDropdownBase
{
public:
    VelmoraDropdownButton(std::optional<T> value, std::function<void(const T &)> onChanged,
        std::vector<T> items, const QString &placeholder, QWidget *parent = nullptr)
        : VelmoraDropdownBase(parent), m_value(std::move(value)), m_onChanged(std::move(onChanged)),
          m_items(std::move(items))
    {
        setPlaceholder(placeholder);
        sync();
    }

    void setItemLabel(std::function<QString(const T &)> itemLabel)
    {
        m_itemLabel = std::move(itemLabel);
        sync();
    }
    void setItems(std::vector<T> items)
    {
        m_items = std::move(items);
        sync();
    }
    /// The owner's value; the dropdown never changes it itself.
    void setValue(std::optional<T> value)
    {
        m_value = std::move(value);
        sync();
    }
    void setOnChanged(std::function<void(const T &)> onChanged)
    {
        m_onChanged = std::move(onChanged);
    }
    const std::optional<T> &value() const { return m_value; }
    const std::vector<T> &items() const { return m_items; }

protected:
    void chosen(int index) override
    {
        if (index < 0 || index >= int(m_items.size()) || !m_onChanged)
            return;
        // Copies: the owner may replace the items, or the callback, while it handles the choice.
        const T item = m_items[size_t(index)];
        const auto onChanged = m_onChanged;
        onChanged(item);
    }
    void relabel() override { sync(); }

private:
    QString labelOf(const T &item) const
    {
        return m_itemLabel ? m_itemLabel(item) : detail::itemText(item);
    }
    void sync()
    {
        QStringList labels;
        int current = -1;
        for (size_t i = 0; i < m_items.size(); ++i) {
            labels.append(labelOf(m_items[i]));
            if (current < 0 && m_value && m_items[i] == *m_value)
                current = int(i);
        }
        setItemLabels(labels, current);
    }

    std::optional<T> m_value;
    std::function<void(const T &)> m_onChanged;
    std::vector<T> m_items;
    std::function<QString(const T &)> m_itemLabel;
};

} // namespace velmora
