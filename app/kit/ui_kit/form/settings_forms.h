#pragma once

#include "kit/ui_kit/icon/velmora_glyph.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QTimer;
class QVBoxLayout;

namespace velmora {

/// A small on/off switch drawn by the kit.
class VelmoraSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit VelmoraSwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {44, 26}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// One labelled row of a form: label, content filling the rest, optional trailing view.
class FormRow : public QWidget
{
    Q_OBJECT
public:
    FormRow(QWidget *label, QWidget *content = nullptr, QWidget *trailing = nullptr,
        std::function<void()> onTap = {}, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onTap;
};

enum class IosSettingsListTileType { navigation, toggle, info, action };

/// "IosSettingsListTileType." and the value's name.
QString toString(IosSettingsListTileType type);

struct IosSettingsListTileOptions
{
    QString title;
    QString subtitle;
    QWidget *leading = nullptr;
    std::function<void()> onTap;
    IosSettingsListTileType type = IosSettingsListTileType::navigation;
    /// For toggle; none counts as off.
    std::optional<bool> switchValue;
    std::function<void(bool)> onSwitchChanged;
    QString trailingText;
};

/// A grouped settings row at least 44 high; its trailing part follows the type.
class IosSettingsListTile : public QWidget
{
    Q_OBJECT
public:
    explicit IosSettingsListTile(IosSettingsListTileOptions options, QWidget *parent = nullptr);

    IosSettingsListTileType type() const { return m_options.type; }
    QLabel *titleLabel() const { return m_title; }
    /// None when the row was built without a subtitle.
    QLabel *subtitleLabel() const { return m_subtitle; }
    VelmoraSwitch *toggle() const { return m_switch; }
    QLabel *trailingLabel() const { return m_trailing; }
    QWidget *chevron() const { return m_chevron; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    IosSettingsListTileOptions m_options;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_trailing = nullptr;
    VelmoraGlyph *m_chevron = nullptr;
    VelmoraSwitch *m_switch = nullptr;
};

/// A titled group of rows in a rounded box, separators between consecutive rows.
class IosSettingsSection : public QWidget
{
    Q_OBJECT
public:
    IosSettingsSection(const QString &header, const QString &footer,
        std::vector<QWidget *> children, QWidget *parent = nullptr);

    QLabel *headerLabel() const { return m_header; }
    QLabel *footerLabel() const { return m_footer; }
    /// The separator lines, one between each two rows.
    std::vector<QWidget *> separators() const { return m_separators; }
    void setOuterMargin(int horizontal, int vertical);

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    QLabel *m_header = nullptr;
    QLabel *m_footer = nullptr;
    QWidget *m_group;
    std::vector<QWidget *> m_separators;
};

/// A page of sections that scrolls vertically, with a thin bar shown only while scrolling.
class IosSettingsScrollView : public QScrollArea
{
    Q_OBJECT
public:
    explicit IosSettingsScrollView(std::vector<QWidget *> children, QWidget *parent = nullptr);

    static constexpr int scrollBarFadeDelayMs = 1200;

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    QWidget *m_content;
    QTimer *m_fade;
};

} // namespace velmora
