#pragma once

#include "core/foundation/common/queued_once.h"
#include "views/settings_pages/settings_page_dependencies.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QStackedLayout;
class QVBoxLayout;

namespace velmora {

class SettingsPageMobile;
class VelmoraThemeProvider;
class WidgetSettingsContext;

/// The settings page of the main navigation: the desktop form in windows from 850 logical
/// pixels wide, the compact list below. It keeps no settings of its own: it shows the holders'
/// state and hands every change to them, reporting through itself as their settings context.
class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCompactBelowPx = 850;

    explicit SettingsPage(SettingsPageDependencies dependencies, QWidget *parent = nullptr);
    ~SettingsPage() override;

    bool isCompact() const { return m_compact; }
    /// The desktop form's content, or null while the compact list shows.
    QWidget *desktopBody() const { return m_desktop; }
    SettingsPageMobile *mobilePage() const { return m_mobile; }
    WidgetSettingsContext *settingsContext() const { return m_context.get(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyWidth();
    void scheduleRebuild();
    void rebuild();
    void followThemeProvider();
    std::optional<QString> themeDateFormat() const;
    bool isFinnish() const;

    void buildAccount(QVBoxLayout *column, QWidget *parent);
    void buildStorage(QVBoxLayout *column, QWidget *parent);
    void buildDateFormat(QVBoxLayout *column, QWidget *parent);
    void buildPreferences(QVBoxLayout *column, QWidget *parent);
    void buildFooter(QVBoxLayout *column, QWidget *parent);
    void confirmDeleteAccount();

    SettingsPageDependencies m_deps;
    std::unique_ptr<WidgetSettingsContext> m_context;
    QStackedLayout *m_stack;
    bool m_compact = false;
    QueuedOnce m_rebuild {this, [this] { rebuild(); }};
    QWidget *m_frame = nullptr;
    QWidget *m_desktop = nullptr;
    QWidget *m_top = nullptr;
    QWidget *m_athlete = nullptr;
    QWidget *m_bottom = nullptr;
    SettingsPageMobile *m_mobile = nullptr;
    QPointer<VelmoraThemeProvider> m_themeProvider;
};

} // namespace velmora
