#pragma once

#include "kit/ui_kit/theme/velmora_theme.h"

#include <QWidget>

#include <optional>

namespace velmora {

/// Carries the active user theme to every widget below it; views find it with of().
class VelmoraThemeProvider : public QWidget
{
    Q_OBJECT
public:
    explicit VelmoraThemeProvider(QWidget *parent = nullptr);

    /// Sets the theme; dependants hear activeThemeChanged only when it differs by value.
    void setActiveTheme(const std::optional<VelmoraTheme> &theme);
    const std::optional<VelmoraTheme> &activeTheme() const { return m_theme; }

    /// The nearest provider above the widget, or null.
    static VelmoraThemeProvider *providerOf(const QWidget *widget);
    /// The active theme of the nearest provider, or none.
    static std::optional<VelmoraTheme> of(const QWidget *widget);
    /// The date format readers use: the active theme's, else "yyyy-MM-dd".
    static QString dateFormatOf(const QWidget *widget);

Q_SIGNALS:
    void activeThemeChanged();

private:
    std::optional<VelmoraTheme> m_theme;
};

} // namespace velmora
