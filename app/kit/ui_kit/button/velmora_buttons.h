#pragma once

#include "kit/ui_kit/button/button_geometry.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

namespace velmora {

class KitFormFollower;

/// The kit's text buttons. Each is drawn by the kit itself from its kind and the theme in force,
/// and takes its desktop or mobile form from the window's width at every crossing of 600 px.
/// Without an action a button is disabled: dimmed and not clickable.
class VelmoraButtonBase : public QAbstractButton
{
    Q_OBJECT
public:
    VelmoraButtonBase(ButtonKind kind, const QString &text, std::function<void()> onPressed,
        QWidget *parent = nullptr);

    ButtonKind kind() const { return m_kind; }
    bool isMobileForm() const;
    ButtonMetrics metrics() const;

    void setOnPressed(std::function<void()> onPressed);
    /// A glyph of the icon font drawn before the label, coloured like it.
    void setGlyph(char32_t glyph);
    char32_t glyph() const { return m_glyph; }
    void setPadding(std::optional<QMargins> padding);
    /// The tooltip the caller gives; whether it shows depends on the kind, form and state.
    void setTooltipText(const QString &text);
    QString tooltipText() const { return m_tooltip; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    /// Recomputes the enabled state and tooltip; subclasses add their own conditions.
    virtual bool computeEnabled() const { return bool(m_onPressed); }
    void refreshState();

    virtual QColor fillColor(bool enabled) const;
    virtual QColor labelColor() const;
    virtual QColor borderColor() const { return {}; }

    std::function<void()> m_onPressed;

private:
    ButtonKind m_kind;
    char32_t m_glyph = 0;
    std::optional<QMargins> m_padding;
    QString m_tooltip;
    bool m_hovered = false;
    KitFormFollower *m_follower = nullptr;
};

/// The filled main action. Enabled only with an action and the enabled flag set; its tooltip
/// shows on desktop while enabled.
class VelmoraButton : public VelmoraButtonBase
{
    Q_OBJECT
public:
    explicit VelmoraButton(
        const QString &text, std::function<void()> onPressed = {}, QWidget *parent = nullptr);
    void setEnabledFlag(bool enabled);
    void setBackgroundColor(std::optional<QColor> color);

protected:
    bool computeEnabled() const override { return m_onPressed && m_enabledFlag; }
    QColor fillColor(bool enabled) const override;

private:
    bool m_enabledFlag = true;
    std::optional<QColor> m_background;
};

class VelmoraButtonDestructive : public VelmoraButtonBase
{
    Q_OBJECT
public:
    explicit VelmoraButtonDestructive(
        const QString &text, std::function<void()> onPressed = {}, QWidget *parent = nullptr);
};

/// A ghost button: no fill and no border.
class VelmoraTextButton : public VelmoraButtonBase
{
    Q_OBJECT
public:
    explicit VelmoraTextButton(
        const QString &text, std::function<void()> onPressed = {}, QWidget *parent = nullptr);
};

class VelmoraTextIconButton : public VelmoraButtonBase
{
    Q_OBJECT
public:
    VelmoraTextIconButton(char32_t glyph, const QString &text, std::function<void()> onPressed = {},
        QWidget *parent = nullptr);
};

/// Border in on-surface; the optional colour tints the label.
class VelmoraOutlinedButton : public VelmoraButtonBase
{
    Q_OBJECT
public:
    explicit VelmoraOutlinedButton(
        const QString &text, std::function<void()> onPressed = {}, QWidget *parent = nullptr);
    void setTextColor(std::optional<QColor> color);

protected:
    QColor labelColor() const override;
    QColor borderColor() const override;

private:
    std::optional<QColor> m_textColor;
};

/// Border in the optional colour; the label stays on-surface. Its tooltip shows on both forms.
class VelmoraOutlinedIconButton : public VelmoraButtonBase
{
    Q_OBJECT
public:
    VelmoraOutlinedIconButton(char32_t glyph, const QString &text,
        std::function<void()> onPressed = {}, QWidget *parent = nullptr);
    void setBorderColor(std::optional<QColor> color);

protected:
    QColor borderColor() const override;

private:
    std::optional<QColor> m_borderColor;
};

/// A square button around one glyph: base size + 10 on desktop, 38 on mobile.
class VelmoraIconButton : public QAbstractButton
{
    Q_OBJECT
public:
    VelmoraIconButton(char32_t glyph, std::function<void()> onPressed = {},
        const QString &tooltip = {}, int baseSizePx = 16, QWidget *parent = nullptr);

    void setOnPressed(std::function<void()> onPressed);
    void setEnabledFlag(bool enabled);
    void setColor(std::optional<QColor> color);
    void setBorderless(bool borderless);
    void setDestructive(bool destructive);
    void setGlyph(char32_t glyph);
    void setTooltipText(const QString &text);
    QString tooltipText() const { return m_tooltip; }

    char32_t glyph() const { return m_glyph; }
    bool isMobileForm() const;
    IconButtonMetrics metrics() const;
    QColor iconColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void refreshState();

    char32_t m_glyph;
    std::function<void()> m_onPressed;
    QString m_tooltip;
    int m_baseSize;
    bool m_enabledFlag = true;
    bool m_borderless = true;
    bool m_destructive = false;
    bool m_hovered = false;
    std::optional<QColor> m_color;
    KitFormFollower *m_follower = nullptr;
};

} // namespace velmora
