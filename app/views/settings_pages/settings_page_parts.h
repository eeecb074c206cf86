#pragma once

#include "core/foundation/types/clock.h"
#include "core/foundation/types/date_time.h"
#include "stores/settings/settings_enums.h"

#include <QColor>
#include <QLabel>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace velmora {

struct VelmoraUserInfo;
class VelmoraSwitch;

/// A label in a theme text slot (titleLarge, titleMedium, bodyMedium, bodySmall).
QLabel *settingsLabel(const QString &text, const QString &slot, QWidget *parent,
    std::optional<QColor> color = std::nullopt, const QString &objectName = {});
/// Keeps the "Last backup" label's relative time following the clock: its text is written again
/// each time the age reaches the next minute, hour or day.
void followLastBackupTime(
    QLabel *label, BackupLocation location, const DateTime &last, const Clock &clock);
/// A row's one-line title in bodyMedium.
QLabel *settingsTitleLabel(const QString &text, QWidget *parent);
/// A thin horizontal line in the outline colour.
QWidget *settingsDivider(QWidget *parent);
/// A card of the kit around a column; the column is returned through content.
QWidget *settingsCard(QWidget *parent, QVBoxLayout **content);

/// A radio choice with a title and a subtitle. It shows the stored state only: a click asks
/// for the change and leaves the mark as it was until the holder has stored it.
class SettingsChoiceRow : public QWidget
{
    Q_OBJECT
public:
    SettingsChoiceRow(const QString &title, const QString &subtitle, bool selected,
        std::function<void()> onChosen, QWidget *parent = nullptr);
    bool isSelected() const { return m_selected; }
    QString title() const { return m_title; }
    /// The click's action, as a press on the row.
    void choose();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    bool m_selected;
    std::function<void()> m_onChosen;
};

/// A title, an optional subtitle and a switch at the right; the switch shows the stored value
/// and a click asks for the other one.
class SettingsSwitchRow : public QWidget
{
    Q_OBJECT
public:
    SettingsSwitchRow(const QString &title, const QString &subtitle, bool value,
        std::function<void(bool)> onChanged, QWidget *parent = nullptr);
    VelmoraSwitch *toggle() const { return m_switch; }
    bool value() const { return m_value; }
    QString title() const { return m_title; }

private:
    QString m_title;
    bool m_value;
    VelmoraSwitch *m_switch;
};

/// The "Current location: " line: a click shows the file's folder in the file manager (never
/// through a shell), a secondary click offers "Copy to clipboard".
class SettingsDatabasePathLine : public QLabel
{
    Q_OBJECT
public:
    SettingsDatabasePathLine(const QString &path, std::function<bool(const QUrl &)> openFolder,
        QWidget *parent = nullptr);
    QString path() const { return m_path; }
    /// The folder handed to the file manager: the file's own folder.
    static QUrl folderUrl(const QString &path);
    void reveal();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showMenu(const QPoint &globalPos);

    QString m_path;
    std::function<bool(const QUrl &)> m_openFolder;
};

/// The signed-in account: avatar letter, name, "Signed in", and the connected integrations.
class UserInfoCard : public QWidget
{
    Q_OBJECT
public:
    UserInfoCard(const VelmoraUserInfo &userInfo,
        const std::function<std::optional<QString>(const QString &)> &integrationLabel,
        QWidget *parent = nullptr);
    QString avatarText() const { return m_avatar; }
    QString nameText() const { return m_name; }
    QStringList chipTexts() const { return m_chips; }

private:
    QString m_avatar;
    QString m_name;
    QStringList m_chips;
};

/// A round avatar with letters in white on a colour.
class SettingsAvatar : public QWidget
{
    Q_OBJECT
public:
    SettingsAvatar(
        const QString &text, QColor color, int sizePx, int fontPx, QWidget *parent = nullptr);
    /// An icon of the icon font in place of letters.
    static SettingsAvatar *withGlyph(char32_t glyph, QColor color, int sizePx, int glyphPx);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_color;
    int m_fontPx;
    bool m_glyph = false;
};

} // namespace velmora
