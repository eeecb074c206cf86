#pragma once

#include <QObject>

namespace velmora {

/// The root's dark-mode flag: dark on a first start, then as last chosen (the root stores it).
class ThemeController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isDarkMode READ isDarkMode NOTIFY isDarkModeChanged)
public:
    explicit ThemeController(QObject *parent = nullptr);

    bool isDarkMode() const { return m_isDarkMode; }
    void setDarkMode(bool dark);
    void toggleTheme();

Q_SIGNALS:
    void isDarkModeChanged(bool isDarkMode);

private:
    bool m_isDarkMode = true;
};

/// Puts the palette and the generated style sheet of a mode on the running application.
void applyApplicationTheme(bool darkMode);

} // namespace velmora
