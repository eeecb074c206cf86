/*
 * Declares a list row that is set up once from an options struct, whose unset colours, padding and
 * radius fall back to the theme or to fixed defaults.
 */
#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace velmora {

struct VelmoraListTileOptions
{
    QString title;
    // When empty, no label is made and subtitleLabel() returns null.
    QString subtitle;
    // A code point of the icon font; 0 means no glyph.
    char32_t trailingGlyph = 0;
    // When set, it also switches on the hover colour and the pointing-hand cursor.
    std::function<void()> onTap;
    bool selected = false;
    // Default: transparent.
    std::optional<QColor> tileColor;
    // Used while selected is true. Default: the theme's selection colour.
    std::optional<QColor> selectedTileColor;
    /// Default: the theme's hover colour.
    std::optional<QColor> hoverColor;
    // Default: 12 px left and right, 4 px top and bottom.
    std::optional<QMargins> contentPadding;
    /// Default: 8.
    std::optional<double> cornerRadius;
    std::optional<int> minimumHeight;
};

/// The application's compact list row.
class VelmoraListTile : public QWidget
{
    Q_OBJECT
public:
    explicit VelmoraListTile(VelmoraListTileOptions options, QWidget *parent = nullptr);

    double cornerRadius() const { return m_options.cornerRadius.value_or(8); }
    QColor hoverColor() const;
    QColor backgroundColor() const;
    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    VelmoraListTileOptions m_options;
    QLabel *m_title;
    QLabel *m_subtitle = nullptr;
    bool m_hovered = false;
};

} // namespace velmora
