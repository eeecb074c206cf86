#pragma once

#include "kit/shell_kit/sidebar/f_sidebar_style.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;

namespace velmora {

/// Makes the sidebar's style available to everything below it. Dependants hear changed() only
/// when a different style object arrives; an equal copy is a different object.
class FSidebarData : public QWidget
{
    Q_OBJECT
public:
    explicit FSidebarData(QWidget *parent = nullptr) : QWidget(parent) { }

    const std::shared_ptr<const FSidebarStyle> &style() const { return m_style; }
    void setStyle(std::shared_ptr<const FSidebarStyle> style);

    /// The nearest one above the widget, or null.
    static FSidebarData *maybeOf(const QWidget *widget);

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<const FSidebarStyle> m_style;
};

/// The same for a group's style, which its items inherit.
class FSidebarGroupData : public QWidget
{
    Q_OBJECT
public:
    explicit FSidebarGroupData(QWidget *parent = nullptr) : QWidget(parent) { }

    const std::shared_ptr<const FSidebarGroupStyle> &groupStyle() const { return m_style; }
    void setGroupStyle(std::shared_ptr<const FSidebarGroupStyle> style);

    static FSidebarGroupData *maybeOf(const QWidget *widget);

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<const FSidebarGroupStyle> m_style;
};

/// A view the item dresses in its icon look (an icon) or text look (a label) for its states.
class FSidebarIconView
{
public:
    virtual ~FSidebarIconView() = default;
    virtual void applyIconLook(const FSidebarIconLook &look) = 0;
};
class FSidebarTextView
{
public:
    virtual ~FSidebarTextView() = default;
    virtual void applyTextLook(const FSidebarTextLook &look) = 0;
};

/// A glyph of the icon font drawn in the item's icon look.
class FSidebarIcon : public QWidget, public FSidebarIconView
{
    Q_OBJECT
public:
    explicit FSidebarIcon(char32_t glyph, QWidget *parent = nullptr);
    void applyIconLook(const FSidebarIconLook &look) override;
    char32_t glyph() const { return m_glyph; }
    QColor color() const { return m_look.color; }
    /// Quarter turns, for the fold arrow.
    void setTurns(double turns);
    double turns() const { return m_turns; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    char32_t m_glyph;
    FSidebarIconLook m_look;
    double m_turns = 0;
};

/// One line of text drawn in the item's text look, cut with an ellipsis.
class FSidebarLabel : public QWidget, public FSidebarTextView
{
    Q_OBJECT
public:
    explicit FSidebarLabel(const QString &text, QWidget *parent = nullptr);
    void applyTextLook(const FSidebarTextLook &look) override;
    QString text() const { return m_text; }
    void setText(const QString &text);
    QColor color() const { return m_look.color; }
    const QFont &lookFont() const { return m_look.font; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    const FSidebarTextLook &look() const { return m_look; }

private:
    QString m_text;
    FSidebarTextLook m_look;
};

/// The sidebar column at a given width: the children in a scrolling list, 12 px above and
/// below it, then the footer with 16 px below it.
class FSidebar : public FSidebarData
{
    Q_OBJECT
public:
    FSidebar(std::vector<QWidget *> children, QWidget *footer,
        std::shared_ptr<const FSidebarStyle> style, double width, QWidget *parent = nullptr);

    void setWidth(double width);
    QScrollArea *content() const { return m_content; }
    QWidget *footer() const { return m_footer; }

private:
    QScrollArea *m_content;
    QWidget *m_footer;
};

/// A block of items: the group style's insets, a 2 px gap, the children each followed by 2 px,
/// and 24 px below the last.
class FSidebarGroup : public FSidebarGroupData
{
    Q_OBJECT
public:
    explicit FSidebarGroup(std::vector<QWidget *> children, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;

private:
    void resolve();
    void apply();

    QVBoxLayout *m_layout;
    QPointer<FSidebarData> m_data;
    QMetaObject::Connection m_connection;
};

/// One clickable entry with an icon and a label; sub-entries fold open and shut below it.
class FSidebarItem : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QWidget *icon = nullptr;
        QWidget *label = nullptr;
        bool selected = false;
        bool startsOpen = false;
        /// Required when the item has sub-entries.
        std::function<void()> onClick;
        std::function<void(bool hovered)> onHover;
        std::vector<QWidget *> subEntries;
    };

    explicit FSidebarItem(Options options, QWidget *parent = nullptr);
    ~FSidebarItem() override;

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    /// Replaces the sub-entries; an empty list is an item without them. The fold state stays.
    void setSubEntries(std::vector<QWidget *> subEntries);
    bool hasSubEntries() const { return !m_subEntries.empty(); }
    bool isExpanded() const { return m_expanded; }
    /// The fold value, 0 shut to 1 open.
    double foldValue() const { return m_fold; }
    FSidebarItemStates states() const;

    QWidget *row() const { return m_row; }
    QWidget *icon() const { return m_icon; }
    QWidget *label() const { return m_label; }
    FSidebarIcon *arrow() const { return m_arrow; }
    QWidget *subEntryClip() const { return m_clip; }
    /// The style in force: the group's item style, else the sidebar's, else the theme's.
    const std::shared_ptr<const FSidebarItemStyle> &itemStyle() const { return m_style; }

    static constexpr int foldDurationMs = 200;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void resolve();
    void applyStyle();
    void applyLook();
    void toggle();
    void layoutSubEntries();
    void setHovered(bool hovered);

    QWidget *m_row;
    QWidget *m_icon;
    QWidget *m_label;
    FSidebarIcon *m_arrow;
    QWidget *m_clip;
    QWidget *m_column;
    QVBoxLayout *m_columnLayout;
    bool m_selected;
    bool m_expanded;
    bool m_hovered = false;
    bool m_pressed = false;
    double m_fold;
    std::function<void()> m_onClick;
    std::function<void(bool)> m_onHover;
    std::vector<QWidget *> m_subEntries;
    QVariantAnimation *m_animation;
    std::shared_ptr<const FSidebarItemStyle> m_style;
    QPointer<FSidebarData> m_data;
    QPointer<FSidebarGroupData> m_groupData;
    QMetaObject::Connection m_dataConnection;
    QMetaObject::Connection m_groupConnection;
    QColor m_background;
};

} // namespace velmora
