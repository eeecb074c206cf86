/*
 * Sets up what a settings page test needs: a record is saved through the repository, read back
 * into the notifier, and handed with the language holder to a page inside a themed window. A test
 * calls makeHolder first and openPage after it, because the default dependencies copy whatever
 * holders exist at that moment. The page's outside actions are only counted or listed, so a test
 * can check them without leaving the process. After a change that posts events, flush has to run
 * before the widgets are inspected.
 */
#pragma once

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/channels/method_channel.h"
#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/icloud/icloud_service.h"
#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/types/clock.h"
#include "kit/ui_kit/dialog/modal_overlay.h"
#include "kit/ui_kit/snackbar/toast_timer.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/snackbar/velmora_toaster.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/theme/velmora_theme_provider.h"
#include "stores/settings/file_settings_repository.h"
#include "stores/settings/providers/locale_provider.h"
#include "stores/settings/settings_notifier.h"
#include "stores/settings/velmora_directories.h"
#include "support/recording_logger.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "views/settings_pages/settings_page.h"
#include "views/storage_dialogs/settings_dialog_context.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora::test {

/// A window with the theme provider at its root and a toaster, over the settings holder on
/// in-memory preferences and secure storage, a language holder and a fixed clock.
class SettingsPagesBase : public TempDirTest
{
protected:
    void TearDown() override
    {
        // Work in the background is finished first and its events are delivered while the window
        // still exists. The second flush handles what destroying the window posted. Theme and
        // language belong to the whole process, so they go back to light and English for the next
        // test.
        BackgroundWork::instance().drain();
        flush();
        window.reset();
        flush();
        applyApplicationTheme(false);
        AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
    }

    /// Builds the holder on the record (stored first, so the page shows what the store has).
    void makeHolder(SettingsModel record = {}, SettingsNotifierServices services = {})
    {
        documents = path(QStringLiteral("Documents"));
        QDir().mkpath(documents);
        // The lambda reads the documents member on each call, so a test that changes it later
        // changes the answer too. It captures the fixture, which must therefore outlive any call
        // to it.
        directories = std::make_shared<VelmoraDirectories>(
            prefs, iCloud, [this] { return documents; }, logger);
        repository = std::make_shared<FileSettingsRepository>(prefs, secrets, logger);
        // A failed assertion leaves only this helper, not the test, and settings and locale then
        // stay as they were before the call.
        ASSERT_TRUE(repository->saveSettings(record).isSuccess());
        // The notifier starts from the record as read back, not from the argument, so anything
        // lost in storing it shows up in the test.
        settings = std::make_shared<SettingsNotifier>(repository->loadSettings(), repository,
            directories, std::move(services), clock, logger);
        settings->loadDatabasePath();
        locale = std::make_shared<LocaleProvider>(prefs);
    }

    // Assigning the new window destroys an earlier one together with its children, so page
    // pointers taken before a second call are no longer valid.
    void openWindow(int widthPx, bool dark, int heightPx = 900)
    {
        loadUiFonts();
        applyApplicationTheme(dark);
        window = std::make_unique<VelmoraThemeProvider>();
        window->setObjectName(QStringLiteral("VelmoraPage"));
        // A QWidget subclass paints its style sheet background only with this attribute set.
        window->setAttribute(Qt::WA_StyledBackground);
        window->setActiveTheme(theme);
        window->resize(widthPx, heightPx);
        toaster = std::make_shared<VelmoraToaster>(std::make_unique<ManualToastTimer>());
        installToaster(window.get(), toaster);
        window->show();
        flush();
    }

    // The result holds a raw pointer to the clock and lambdas that capture the fixture, so it must
    // not be used after the fixture is gone.
    SettingsPageDependencies dependencies()
    {
        SettingsPageDependencies deps;
        deps.settings = settings;
        deps.locale = locale;
        deps.clock = &clock;
        deps.openFolder = [this](const QUrl &url) {
            openedFolders << url;
            return true;
        };
        deps.openSignIn = [this](QWidget *) { ++signInOpened; };
        return deps;
    }

    /// The page filling the window, at the page's own width.
    SettingsPage *openPage(int widthPx, bool dark = false, SettingsPageDependencies deps = {})
    {
        openWindow(widthPx, dark);
        // Dependencies without a settings holder are replaced as a whole. To change one callback,
        // start from dependencies(), alter that field and pass the result; a callback set on an
        // empty struct is lost here.
        if (!deps.settings)
            deps = dependencies();
        page = new SettingsPage(deps, window.get());
        page->resize(widthPx, window->height());
        page->show();
        flush();
        return page;
    }

    // Outside a running event loop processEvents leaves deleteLater objects alive, so their delete
    // events are sent explicitly. The rounds repeat because handling one event may post another,
    // and the last call delivers what the final deletions posted. Timers that are not yet due are
    // not waited for.
    static void flush()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QApplication::processEvents();
    }

    static void click(QWidget *w)
    {
        ASSERT_NE(w, nullptr);
        // The click may delete the widget, so the pointer is not touched after this.
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        flush();
    }

    /// The visible texts of labels under the widget, joined by "|".
    static QString texts(const QWidget *root)
    {
        QStringList out;
        // isVisibleTo ignores whether the root itself is shown. A visible label with empty text
        // still takes a place: "A", "" and "B" give "A||B".
        for (auto *label : root->findChildren<QLabel *>())
            if (label->isVisibleTo(root))
                out << label->text();
        return out.join(QLatin1Char('|'));
    }

    ModalOverlay *topOverlay() const
    {
        ModalOverlay *top = nullptr;
        // The last match in child order wins, and an overlay that is still visible but already
        // closed is skipped. The result is null when none is open.
        for (ModalOverlay *o : window->findChildren<ModalOverlay *>())
            if (o->isVisible() && !o->isClosed())
                top = o;
        return top;
    }

    /// Writes the window as a PNG into VELMORA_SETTINGS_GRABS when that is set.
    void grab(const QString &name) const
    {
        // An empty value counts as unset, so a normal run writes no pictures.
        const QByteArray folder = qgetenv("VELMORA_SETTINGS_GRABS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(QString::fromLocal8Bit(folder));
        flush();
        window->grab().toImage().save(
            QStringLiteral("%1/%2.png").arg(QString::fromLocal8Bit(folder), name));
    }

    // A failed read and an absent key both give nullopt, so a test cannot tell them apart with
    // this.
    std::optional<QString> storedRecordText() const
    {
        auto text = prefs->getString(FileSettingsRepository::settingsKey());
        return text.isSuccess() ? text.value() : std::nullopt;
    }

    std::shared_ptr<InMemoryPreferencesStore> prefs = std::make_shared<InMemoryPreferencesStore>();
    std::shared_ptr<InMemorySecureStorage> secrets = std::make_shared<InMemorySecureStorage>();
    MethodChannelRegistry channels;
    RecordingLogger logger;
    // Takes the channels and the logger, so it has to stay declared after both.
    ICloudService iCloud {channels, logger};
    FixedClock clock {DateTime::local(2024, 3, 21, 14, 30)};
    QString documents;
    std::shared_ptr<VelmoraDirectories> directories;
    std::shared_ptr<FileSettingsRepository> repository;
    std::shared_ptr<SettingsNotifier> settings;
    std::shared_ptr<LocaleProvider> locale;
    // Read by openWindow, so a test that wants another theme sets it before opening.
    std::optional<VelmoraTheme> theme = VelmoraTheme {};
    std::unique_ptr<VelmoraThemeProvider> window;
    std::shared_ptr<VelmoraToaster> toaster;
    // Belongs to the window and is valid only until the window is replaced or reset.
    SettingsPage *page = nullptr;
    QList<QUrl> openedFolders;
    int signInOpened = 0;
};

} // namespace velmora::test
