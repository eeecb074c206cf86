// The program on a full disk: started with a HOME whose disk has no room left, it shows the
// stored sessions and says what it cannot keep; each save the user makes then says that the
// disk is full where it was made and leaves what is stored as it was. The disk is "full" by
// FullDisk: every write under HOME fails with ENOSPC, as a full filesystem fails it.
#include "composition/http_api_query.h"
#include "core/foundation/types/date_time.h"
#include "features/dashboards/home/home_page_controller.h"
#include "features/import/usecases/manual_import_controller.h"
#include "full_disk.h"
#include "kit/components/notifications/notification_controller.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/velmora_theme_notifier.h"
#include "kit/ui_kit/theme/velmora_theme_provider.h"
#include "shell/navigation/velmora_app.h"
#include "stores/database/velmora_database.h"
#include "stores/settings/settings_notifier.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/onboarding/onboarding_wizard_screen.h"
#include "views/session_details/manual_import/manual_import_window.h"
#include "views/session_explorer/explorer_page.h"
#include "views/session_explorer/session_explorer_state.h"
#include "views/session_explorer/session_explorer_workbench.h"
#include "views/settings_pages/settings_page_parts.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>

#include <optional>

namespace velmora::test {
namespace {

class FullDiskComposition : public AppCompositionTest
{
protected:
    void TearDown() override
    {
        m_full.reset();
        AppCompositionTest::TearDown();
    }

    /// Starts on a HOME holding `days` of reference sessions, stops, fills the disk and starts
    /// again; the number of sessions stored.
    int startOnAFullDiskWithSessions(int days)
    {
        if (!startApp())
            return -1;
        const int imported = importReferenceSessions(days);
        stopApp();
        m_filesBefore = filesUnder(homePath(), QStringLiteral("*"));
        m_full.emplace(homePath());
        // Whatever the profile says: a first-run wizard here would be the fault.
        if (!startApp({.completeOnboarding = false}))
            return -1;
        return imported;
    }

    QStringList filesUnder(const QString &folder, const QString &pattern) const
    {
        QStringList found;
        QDirIterator it(folder, {pattern}, QDir::Files | QDir::Hidden | QDir::System,
            QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

    std::optional<FullDisk> m_full;
    QStringList m_filesBefore; // under HOME before the disk filled
};

// A quit on a full disk leaves no file the program made and could not finish: nothing is under
// HOME that was not there before the disk filled.
TEST_F(FullDiskComposition, a_quit_on_a_full_disk_leaves_no_file_behind)
{
    ASSERT_GT(startOnAFullDiskWithSessions(3), 0);
    ASSERT_NE(root()->navigation(), nullptr);
    settle();
    quitApp(Quit::controlQ);
    QStringList after = filesUnder(homePath(), QStringLiteral("*"));
    QStringList before = m_filesBefore;
    after.sort();
    before.sort();
    QStringList added;
    for (const QString &f : after)
        if (!before.contains(f))
            added << QStringLiteral("%1 (%2 bytes)").arg(f).arg(QFileInfo(f).size());
    EXPECT_TRUE(added.isEmpty()) << added.join(u'\n').toStdString();
}

TEST_F(FullDiskComposition, a_start_on_a_full_disk_shows_the_stored_sessions_and_says_so)
{
    const int imported = startOnAFullDiskWithSessions(14);
    ASSERT_GT(imported, 10);
    EXPECT_GT(FullDisk::refusedWrites(), 0)
        << "the start wrote nothing, so the disk was never full";

    // The main window, not the first-run welcome.
    ASSERT_NE(root()->navigation(), nullptr);
    EXPECT_EQ(root()->findChild<OnboardingWizardScreen *>(), nullptr);

    // The notice says the disk is full and what is not kept, until it is closed.
    const QString data = dataDirectory();
    ASSERT_FALSE(data.isEmpty()) << "the data folder was not named";
    auto notices = service<NotificationController>();
    ASSERT_NE(notices, nullptr);
    ASSERT_TRUE(waitUntil([&] { return notices->count() > 0; }));
    const NotificationItem &notice = notices->items().front();
    EXPECT_EQ(notice.title, QStringLiteral("The disk is full"));
    EXPECT_EQ(notice.message,
        QStringLiteral("There is no free space on the disk that holds %1. Your data is shown as it "
                       "is stored, but nothing new can be saved until space is freed: imported "
                       "and synced sessions, settings, dashboards and other changes are not kept.")
            .arg(QDir::toNativeSeparators(data)));
    ASSERT_TRUE(waitUntil([&] {
        const auto *card = visibleWidget(QStringLiteral("NotificationCard"));
        const auto *title
            = card ? card->findChild<QLabel *>(QStringLiteral("notification_title")) : nullptr;
        return title && title->text() == QStringLiteral("The disk is full");
    })) << "the notice card is not on screen";

    // The stored sessions, each with its samples, in the explorer and through the HTTP API.
    auto *explorer = qobject_cast<SessionExplorerPageWithDrawer *>(showPage(1));
    ASSERT_NE(explorer, nullptr);
    SessionExplorerState &state = *explorer->state();
    ASSERT_TRUE(waitUntil([&] {
        return !state.isLoading() && int(state.sessionRows().size()) == imported;
    })) << state.sessionRows().size();
    explorer->sessions()->toggleSessionSelection(
        SessionExplorerState::sessionIdOfRow(state.sessionRows().front()));
    ASSERT_TRUE(waitUntil([&] { return state.workbenchSessions().size() == 1; }));
    EXPECT_TRUE(state.workbenchSessions().front().hasPositionSamples());
    const QDate today = referenceDay();
    const ValueList days = queryThroughHttpApi(
        registry(), {QStringLiteral("training.distance")}, today.addDays(-13), today.addDays(1));
    int daysWithDistance = 0;
    for (const Value &row : days)
        if (row.toMap().value(u"training.distance").toDouble() > 0)
            ++daysWithDistance;
    EXPECT_EQ(daysWithDistance, 14) << toJsonText(Value(days)).toStdString();

    showPage(0);
    for (bool dark : {false, true}) {
        service<ThemeController>()->setDarkMode(dark);
        settle();
        saveGrab(root(),
            QStringLiteral("full_disk_start_%1")
                .arg(dark ? QLatin1String("dark") : QLatin1String("light")));
    }

    // Space freed, the next start says nothing.
    m_full.reset();
    ASSERT_NE(restartApp({.completeOnboarding = false}), nullptr);
    ASSERT_NE(root()->navigation(), nullptr);
    settle();
    EXPECT_EQ(service<NotificationController>()->count(), 0);
}

TEST_F(FullDiskComposition, each_save_on_a_full_disk_says_so_where_it_was_made_and_keeps_the_list)
{
    const QString container = useICloudContainer();
    ASSERT_NE(startApp(), nullptr);
    ASSERT_GT(importReferenceSessions(3), 0);
    // Backups go to iCloud Drive, as the settings page's switch sets them.
    ASSERT_NE(showPage(6), nullptr);
    const auto choiceRow = [&](const QString &title) -> SettingsChoiceRow * {
        for (auto *row : root()->findChildren<SettingsChoiceRow *>())
            if (row->isVisible() && row->title() == title)
                return row;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return choiceRow(QStringLiteral("iCloud Drive")); }));
    choiceRow(QStringLiteral("iCloud Drive"))->choose();
    ASSERT_TRUE(waitUntil(
        [&] { return visibleWidget(QStringLiteral("storage_transition_use_local")) != nullptr; }));
    click(visibleWidget(QStringLiteral("storage_transition_use_local")));
    ASSERT_TRUE(waitUntil([&] {
        return service<SettingsNotifier>()->settings().storageLocation
            == StorageLocation::iCloudDrive;
    }));
    // Files to import later, written while there is room.
    QStringList newRuns;
    for (int i = 0; i < 5; ++i)
        newRuns << writeReferenceSession(
            QStringLiteral("run-%1.fit").arg(i), DateTime::nowUtc().addDays(-30 - i));
    stopApp();
    m_full.emplace(homePath());
    ASSERT_NE(startApp({.completeOnboarding = false}), nullptr);
    const QString diskFull = QStringLiteral("The disk is full: there is no space left to write ");

    // A new dashboard: the toast, and the list as stored, so the same name can be tried again.
    auto home = loadedHome();
    ASSERT_NE(home, nullptr);
    const QStringList dashboards = home->dashboardNames();
    clearShownToasts();
    bool added = false;
    home->addDashboard(QStringLiteral("Intervals"), std::nullopt, DashboardLayoutType::grid,
        [&] { added = true; });
    ASSERT_TRUE(waitUntil([&] { return added; }));
    EXPECT_TRUE(
        waitForToastContaining(QStringLiteral("Error / Failed to save dashboard: ") + diskFull));
    EXPECT_EQ(home->dashboardNames(), dashboards);
    EXPECT_NE(home->selectedDashboardName(), QStringLiteral("Intervals"));

    // A rename says so too and leaves the name as it was. (A delete needs no room.)
    const QString shown = home->selectedDashboardName();
    clearShownToasts();
    bool renamed = false;
    home->renameDashboard(shown, QStringLiteral("Renamed"), [&] { renamed = true; });
    ASSERT_TRUE(waitUntil([&] { return renamed; }));
    EXPECT_TRUE(waitForToastContaining(QStringLiteral("Failed to rename dashboard: ") + diskFull));
    EXPECT_EQ(home->dashboardNames(), dashboards);
    EXPECT_EQ(home->selectedDashboardName(), shown);

    // The theme switch: it stays for this run, and the toast says it was not kept.
    clearShownToasts();
    auto themes = service<ThemeController>();
    const bool dark = themes->isDarkMode();
    click(visibleWidget(QStringLiteral("top_bar_theme")));
    ASSERT_EQ(themes->isDarkMode(), !dark);
    EXPECT_TRUE(waitForToastContaining(
        QStringLiteral("The theme is used until Velmora closes, but it was not saved: ")
        + diskFull));

    // The date format on the settings page: the held theme stays as stored.
    ASSERT_NE(showPage(6), nullptr);
    const auto dateFormat = [&] {
        return qobject_cast<VelmoraDropdownBase *>(
            visibleWidget(QStringLiteral("settings_date_format")));
    };
    ASSERT_TRUE(waitUntil([&] { return dateFormat() != nullptr; }));
    const QString shownFormat = dateFormat()->shownText();
    const QString formatBefore = VelmoraThemeProvider::dateFormatOf(dateFormat());
    QAction *dotted = dropdownItem(dateFormat(), QStringLiteral("21.03.2024"));
    ASSERT_NE(dotted, nullptr);
    clearShownToasts();
    dotted->trigger();
    EXPECT_TRUE(
        waitForToastContaining(QStringLiteral("Failed to update date format: ") + diskFull));
    settle();
    EXPECT_EQ(VelmoraThemeProvider::dateFormatOf(dateFormat()), formatBefore);
    EXPECT_TRUE(waitUntil([&] { return dateFormat() && dateFormat()->shownText() == shownFormat; }))
        << dateFormat()->shownText().toStdString();

    // Five FIT files: none stored, and the toast says why.
    const auto sessionCount = [&] {
        auto rows = service<VelmoraDatabase>()->select(
            QStringLiteral("SELECT COUNT(*) AS n FROM training_sessions"));
        return rows.isSuccess() ? rows.value().front().value(u"n").toInt() : -1;
    };
    const int64_t sessionsBefore = sessionCount();
    clearShownToasts();
    QStringList reasons;
    QObject::connect(manualImportController(registry()), &ManualImportController::fileFailed,
        root(), [&](const QString &, const QString &message) { reasons << message; });
    EXPECT_EQ(importFiles(newRuns), 0);
    EXPECT_EQ(reasons.size(), 5) << reasons.join(u'\n').toStdString();
    // The workers finish the files in any order.
    EXPECT_TRUE(waitForToastContaining(QStringLiteral("Import failed / Could not import: ")));
    const QString toast = shownToasts().isEmpty() ? QString() : shownToasts().back();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(toast.contains(QStringLiteral("run-%1.fit").arg(i))) << toast.toStdString();
    EXPECT_TRUE(waitForToastContaining(QStringLiteral(".fit. ") + diskFull))
        << reasons.join(u'\n').toStdString();
    EXPECT_EQ(sessionCount(), sessionsBefore);

    // "Backup Now": the failure names the disk, and no temporary copy stays.
    ASSERT_TRUE(waitUntil([&] { return visibleWidget(QStringLiteral("settings_backup_now")); }));
    clearShownToasts();
    auto settings = service<SettingsNotifier>();
    click(visibleWidget(QStringLiteral("settings_backup_now")));
    ASSERT_TRUE(waitUntil([&] {
        return settings->backupStatus() != QLatin1String("Creating iCloud backup...")
            && !settings->isBackingUp();
    }));
    EXPECT_TRUE(
        waitForToastContaining(QStringLiteral("Failed to create iCloud backup: ") + diskFull));
    EXPECT_EQ(filesUnder(homePath(QStringLiteral(".cache")), QStringLiteral("velmora_*backup_*"))
                  .join(u' ')
                  .toStdString(),
        "");
    EXPECT_EQ(QDir(container + QStringLiteral("/Documents/Backups"))
                  .entryList({QStringLiteral("*.meta.json")}, QDir::Files)
                  .size(),
        1);

    // Room again: the same name is added at once.
    m_full.reset();
    added = false;
    home->addDashboard(QStringLiteral("Intervals"), std::nullopt, DashboardLayoutType::grid,
        [&] { added = true; });
    ASSERT_TRUE(waitUntil([&] { return added; }));
    EXPECT_TRUE(home->dashboardNames().contains(QStringLiteral("Intervals")));
    EXPECT_EQ(home->selectedDashboardName(), QStringLiteral("Intervals"));
}

} // namespace
} // namespace velmora::test
