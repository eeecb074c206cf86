#pragma once

#include "core/foundation/registry/service_registry.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QPushButton;

namespace velmora {
class DateTime;
class BaseNavigation;
class CustomScriptTextField;
class HomePageController;
class InMemorySecureStorage;
class MainNavigationController;
class MetricsPage;
class SettingsPage;
class TrainingSessionDetails;
class TrainingSessionTemplate;
class VelmoraApp;
class VelmoraDropdownBase;
} // namespace velmora

namespace velmora::test {

class FakeBackend;

/// How the user ends the program.
enum class Quit {
    controlQ, // the quit item's key in the window
    terminationSignal, // SIGTERM, as a logout or a shutdown sends it
};

/// The program as the user starts it: the same start-up (first registrations, start-up steps,
/// initialisation steps, registry table, page builders) and the same root widget as the
/// velmora executable, shown offscreen over a temporary HOME with its XDG folders, and pointed
/// at one loopback `FakeBackend` for the backend, the web and the sign-in service. The keychain
/// is an in-memory stand-in that outlives restarts; everything else is the program's own files
/// under the temporary HOME, so `restart()` finds what the last run saved.
///
/// A user path that a Part reaches through the program is tested here, never over a registry
/// built by hand.
class AppCompositionTest : public ::testing::Test
{
public:
    struct StartOptions
    {
        QSize size {1280, 860};
        /// Finishes the first-run wizard the way it ends (a completed athlete profile) so the
        /// main navigation shows; false leaves the wizard up.
        bool completeOnboarding = true;
        /// Leaves the map tile server unset, so the public basemap service is the program's
        /// default; otherwise a home without one gets none, and maps fetch nothing unless a
        /// test names its loopback tile server.
        bool publicMapTiles = false;
    };

    /// The one backend stand-in of the process: the addresses the program reads once per
    /// process point at it, so it is started before the first start-up and kept to the end.
    /// intervals.icu is reached under its "/intervals/api/v1".
    static FakeBackend &backend();

protected:
    void SetUp() override;
    void TearDown() override;

    /// Starts the program and waits until its initialisation finished and the main navigation
    /// (or, without completeOnboarding, the wizard) is shown.
    VelmoraApp *startApp(StartOptions options);
    VelmoraApp *startApp() { return startApp(StartOptions {}); }
    /// Closes the window and ends the run as the program does at exit, but keeps the process's
    /// background pool usable; the files under HOME and the keychain stay.
    void stopApp();
    /// Ends the program as the user does, while its event loop runs as the program's does: the
    /// loop ends when the quit has closed the window, and the program's end follows (the writes
    /// it waits for, the drain). The files under HOME and the keychain stay, as for stopApp().
    void quitApp(Quit how);
    /// stopApp() and startApp() again on the same HOME.
    VelmoraApp *restartApp(StartOptions options);
    VelmoraApp *restartApp() { return restartApp(StartOptions {}); }

    /// Names a folder under HOME as the iCloud container (VELMORA_ICLOUD_DIR) and returns it.
    /// Call before startApp; without it iCloud is unavailable.
    QString useICloudContainer();

    VelmoraApp *root() const { return m_root; }
    QWidget *window() const;
    BaseNavigation *navigation() const;
    MainNavigationController *navigationController() const;
    static ServiceRegistry &registry() { return ServiceRegistry::instance(); }
    template<typename T> std::shared_ptr<T> service(const QString &tag = {}) const
    {
        return ServiceRegistry::instance().tryFind<T>(tag);
    }

    /// Selects a main page as its sidebar row does and returns it once built (null when the
    /// navigation has no such page).
    QWidget *showPage(int index);
    /// The shown page of the main navigation.
    QWidget *currentPage() const;
    /// Selects a main page and returns its widget of class Page: the page itself or the first
    /// such widget in it (null when there is none).
    template<typename Page> Page *showPageOf(int index)
    {
        QWidget *shown = showPage(index);
        if (!shown)
            return nullptr;
        if (auto *page = qobject_cast<Page *>(shown))
            return page;
        return shown->findChild<Page *>();
    }
    /// Shows the scripts page and returns its editor (null when it does not show).
    CustomScriptTextField *openScriptEditor();
    /// Shows the metrics page and returns it once built (null when it does not show).
    MetricsPage *metricsPage();
    /// Shows the settings page and returns it once its narrow window's list is built (null, with
    /// a failure, when either does not come).
    SettingsPage *compactSettingsPage();

    /// The home page's holder once it has loaded its dashboards and shows one (null, with a
    /// failure, when it does not come).
    std::shared_ptr<HomePageController> loadedHome();
    /// Saves the template as the planner does and waits for it in the planner's list; its id.
    QString savePlanningTemplate(const TrainingSessionTemplate &t);

    /// The program's data folder (the stores' files) and settings folder of this run.
    QString dataDirectory() const;
    QString settingsDirectory() const;
    QString homePath(const QString &relative = {}) const;
    InMemorySecureStorage &keychain() const { return *m_keychain; }

    /// The last day of the reference sessions: yesterday, fixed at the first call, so that each of
    /// its sessions has ended whatever the hour and a test reads the same day as the import.
    QDate referenceDay();
    /// The integration of the stored sessions (the first, when several), empty with none.
    QString storedSessionsIntegration();
    /// The premade running, cycling and sleep dashboards for that integration; with
    /// `overThePastYear`, their tiles over this calendar year show the past year instead: on
    /// 1 January the reference sessions (up to yesterday) lie in the last one.
    std::vector<std::pair<QString, std::vector<VelmoraWidgetSpecV2>>> premadeDashboards(
        bool overThePastYear = false);
    /// The reference sessions: for `days` days up to `referenceDay()` a 30-minute run every
    /// morning and,
    /// on Sundays, a 90-minute evening ride, each with heart rate, speed, distance and a GPS
    /// track looping out from one home in Helsinki in the weekday's direction (every 5 s), written
    /// as FIT files under HOME and imported through the program's "Import Training File…" path.
    /// Returns the number of sessions imported.
    int importReferenceSessions(int days = 21);
    /// One 90-minute reference ride starting at `start`, imported the same way.
    int importReferenceRide(const DateTime &start);
    /// One reference session starting at `start` (the 30-minute run, or the 90-minute ride)
    /// written as a FIT file of that name under HOME, not imported; the file's path.
    QString writeReferenceSession(const QString &name, const DateTime &start, bool ride = false);
    /// Last night's Polar sleep (22:50 to 06:40, scored 82, no hypnogram) written to the store
    /// as a Polar sync writes it; returns the night's end.
    DateTime addLastPolarNight();

    /// Signs in through the program's sign-in holder against the backend stand-in, whose
    /// sign-in and "/api/users/me" routes this scripts: the user has these integrations
    /// connected. The sign-in's own sync of them starts afterwards (script their routes first).
    void signIn(const QStringList &integrations);

    /// Runs `open` (a path that opens a session's details) and waits until a details view
    /// that was not there before shows the session; its details, or null after the time.
    TrainingSessionDetails *openNewDetailsView(
        const std::function<void()> &open, int timeoutMs = 60000);

    /// "<title> / <message>" of every toast the window showed since the program started, oldest
    /// first: a later toast (the start-up's sign-in check, a sync's) may replace the one a step
    /// looks for before the step reads the toaster.
    const QStringList &shownToasts() const { return m_toasts; }
    /// Waits until a toast of that title (and message, when given) has been shown since the
    /// last clearShownToasts().
    bool waitForToast(const QString &title, const QString &message = {}, int timeoutMs = 20000);
    /// Waits until a toast whose "<title> / <message>" holds the text has been shown.
    bool waitForToastContaining(const QString &text, int timeoutMs = 20000);
    void clearShownToasts() { m_toasts.clear(); }

    /// The visible widget of that object name in the window (dialogs included), or null.
    QWidget *visibleWidget(const QString &objectName) const;
    /// The visible push button with that text in the window (dialog actions), or null.
    QPushButton *visibleButton(const QString &text) const;
    /// The item of that text in the dropdown's menu as a person finds it: the menu opened, the
    /// item looked up, the menu closed again. Null, with a failure, when there is none.
    static QAction *dropdownItem(VelmoraDropdownBase *dropdown, const QString &text);
    /// A left click in the middle of the widget, as the pointer gives it.
    static void click(QWidget *widget);

    /// Runs the event loop (and deferred deletes) a few turns.
    static void settle();
    /// Waits until the navigation has followed the window's width (the width's debounce and
    /// the sidebar's animation over), then settles what that laid out.
    bool waitForWindowWidth();
    /// Chooses the interface's language ("en", "fi") as the settings' choice does, waits until
    /// the catalogue is that language's and lets the window follow.
    void chooseLanguage(const char *code);
    /// Waits until every shown chart under the widget shows the picture its worker paints.
    static bool waitForChartPictures(QWidget *widget, int timeoutMs = 20000);
    /// Grabs the widget to "<VELMORA_TEST_GRABS or /tmp/velmora-test-grabs>/<name>.png" (its
    /// charts' pictures landed and its tables' rows faded in first) and returns the file's path,
    /// for a person to look at; empty when it could not be written.
    static QString saveGrab(QWidget *widget, const QString &name);
    /// saveGrab in the light look and the dark ("<name>_light", "<name>_dark"), then light again.
    void grabBothThemes(QWidget *widget, const QString &name);

    /// Writes the bytes under HOME's Downloads/reference; the file's path.
    QString writeReferenceFile(const QString &name, const QByteArray &bytes);
    /// What an import through "Import Training File…" ended with: how many sessions it stored,
    /// their ids in order, and the ids of those already stored.
    struct FilesImported
    {
        int count = -1;
        QStringList ids;
        QStringList alreadyStored;
    };
    FilesImported importFilesAsTheMenuDoes(const QStringList &files);
    /// Imports the files as "Import Training File…" does; how many sessions it stored.
    int importFiles(const QStringList &files) { return importFilesAsTheMenuDoes(files).count; }

private:
    void setEnvironment(const char *name, const QByteArray &value);
    /// What follows the window's end at the program's exit, the pool kept open.
    void endRun();
    bool waitForShownToast(
        const std::function<bool(const QString &)> &matches, const QString &what, int timeoutMs);

    QTemporaryDir m_home;
    std::shared_ptr<InMemorySecureStorage> m_keychain;
    QHash<QByteArray, std::optional<QByteArray>> m_savedEnvironment;
    VelmoraApp *m_root = nullptr;
    QStringList m_toasts;
    std::optional<QDate> m_referenceDay;
};

} // namespace velmora::test
