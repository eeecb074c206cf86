#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVariantAnimation;

namespace velmora {

class VelmoraIconButton;

/// A small chip standing for one item of a collection: an icon, a label, a close button, tinted
/// with the item's colour (30 %, 70 % under the pointer). It keeps nothing of the item: hovering
/// and closing go to the owner.
class VelmoraExplorerTab : public QWidget
{
    Q_OBJECT
public:
    VelmoraExplorerTab(QWidget *icon, const QString &label, std::optional<QColor> color,
        std::function<void()> onRemove, std::function<void(bool)> onHover,
        QWidget *parent = nullptr);

    /// The same from an item and its builders.
    template<typename T>
    static VelmoraExplorerTab *make(const T &item, std::optional<QColor> color,
        std::function<void()> onRemove, std::function<void(bool)> onHover,
        const std::function<QWidget *(const T &)> &iconBuilder,
        const std::function<QString(const T &)> &labelBuilder, QWidget *parent = nullptr)
    {
        return new VelmoraExplorerTab(iconBuilder(item), labelBuilder(item), color,
            std::move(onRemove), std::move(onHover), parent);
    }

    bool isHovered() const { return m_hovered; }
    /// The background the chip is heading for (transparent when none).
    QColor targetBackground() const;
    QColor currentBackground() const { return m_background; }
    VelmoraIconButton *closeButton() const { return m_close; }
    QString label() const;

protected:
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void animateTo(const QColor &target);
    void followTheme();

    std::optional<QColor> m_color;
    std::function<void(bool)> m_onHover;
    bool m_hovered = false;
    QColor m_background = Qt::transparent;
    QVariantAnimation *m_animation;
    VelmoraIconButton *m_close;
    QLabel *m_label;
};

} // namespace velmora
