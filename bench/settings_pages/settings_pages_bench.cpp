/*
 * Times how long two settings pages take to open: each pass builds a page inside a shared window,
 * shows it, lets its events run and grabs it, then deletes it with the clock stopped. Both
 * benchmarks use one set of stores and services, built on first use, whose keychain counts the
 * calls made on the interface thread. A count above zero turns the run into an error, so a page
 * that asks for secrets while opening is reported and not just measured.
 */
#include "core/foundation/common/channels/method_channel.h"
#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/icloud/icloud_service.h"
#include "kit/ui_kit/theme/velmora_theme_provider.h"
#include "query/engine/http_api/http_api_running_stream.h"
#include "stores/settings/file_settings_repository.h"
#include "stores/settings/providers/locale_provider.h"
#include "stores/settings/settings_notifier.h"
#include "stores/settings/velmora_directories.h"
#include "views/settings_pages/advanced_settings_controller.h"
#include "views/settings_pages/advanced_settings_page.h"
#include "views/settings_pages/settings_page.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace velmora {
namespace {

/// A keychain that never answers: every call waits until the benchmark ends. A call from the
/// interface thread would hang the page's opening, so such calls are counted.
class SilentKeychain final : public SecureStorage
{
public:
    Result<std::optional<QString>> read(const QString &) const override
    {
        // On the interface thread this returns at once, on any other it blocks; both ways end in a
        // failure, so no caller ever gets a stored value.
        wait();
        return Failure(QStringLiteral("no answer"));
    }
    VoidResult write(const QString &, const QString &) override
    {
        wait();
        return VoidResult::failure(QStringLiteral("no answer"));
    }
    VoidResult remove(const QString &) override
    {
        wait();
        return VoidResult::failure(QStringLiteral("no answer"));
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_wake.notify_all();
    }
    // Atomic because the benchmark reads it without taking m_mutex.
    std::atomic<int> interfaceThreadCalls {0};

private:
    void wait() const
    {
        // qApp must exist by now, since its thread is what identifies the interface thread.
        if (QThread::currentThread() == qApp->thread()) {
            // Counted, then answered at once: the benchmark reports the fault instead of hanging.
            const_cast<SilentKeychain *>(this)->interfaceThreadCalls++;
            return;
        }
        std::unique_lock lock(m_mutex);
        // The predicate covers spurious wake-ups, and also a release that came before this call,
        // which then does not block at all.
        m_wake.wait(lock, [this] { return m_released; });
    }
    // Guards m_released. Mutable, like the condition variable, because read() is const and still
    // has to wait.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_wake;
    bool m_released = false;
};

// The settings stack the pages run on, backed by in-memory preferences, the silent keychain and a
// temporary folder. The constructor builds it in order of dependency: directories dereferences
// iCloud, and settings needs both the repository and the directories.
struct PageWorld
{
    QTemporaryDir dir;
    std::shared_ptr<InMemoryPreferencesStore> prefs = std::make_shared<InMemoryPreferencesStore>();
    std::shared_ptr<SilentKeychain> keychain = std::make_shared<SilentKeychain>();
    MethodChannelRegistry channels;
    std::unique_ptr<ICloudService> iCloud;
    std::shared_ptr<VelmoraDirectories> directories;
    std::shared_ptr<FileSettingsRepository> repository;
    std::shared_ptr<SettingsNotifier> settings;
    std::shared_ptr<LocaleProvider> locale;
    std::unique_ptr<VelmoraThemeProvider> window;

    PageWorld()
    {
        iCloud = std::make_unique<ICloudService>(channels);
        const QString documents = dir.filePath(QStringLiteral("Documents"));
        // The path is captured by value, so the callback does not depend on a local of this
        // constructor.
        directories = std::make_shared<VelmoraDirectories>(
            prefs, *iCloud, [documents] { return documents; });
        repository = std::make_shared<FileSettingsRepository>(prefs, keychain);
        // What start-up loaded on its worker: an API with a stored user and password.
        SettingsModel record;
        record.storageLocation = StorageLocation::iCloudDrive;
        record.httpServer.enabled = true;
        record.httpServer.username = QStringLiteral("athlete");
        record.httpServer.password = QStringLiteral("secret");
        // The record is handed over ready-made, so the user name and password are in memory before
        // a page opens.
        settings = std::make_shared<SettingsNotifier>(record, repository, directories);
        locale = std::make_shared<LocaleProvider>(prefs);
        window = std::make_unique<VelmoraThemeProvider>();
        window->setActiveTheme(VelmoraTheme {});
        window->resize(1200, 900);
        window->show();
    }
};

// Built at the first call and not during static initialisation, because it creates a widget and so
// needs a running QApplication. It is never deleted, which keeps widget destructors from running
// after the application object is gone.
PageWorld &world()
{
    static PageWorld *w = new PageWorld;
    return *w;
}

// The page built, laid out and painted once, at the width given (compact below 850).
void BM_SettingsPageOpen(benchmark::State &state)
{
    PageWorld &w = world();
    const int width = int(state.range(0));
    // The window's width picks the form.
    w.window->resize(width, 900);
    // Settles the resize before the clock starts, so the first pass does not pay for it.
    QApplication::processEvents();
    for (auto _ : state) {
        SettingsPageDependencies deps;
        deps.settings = w.settings;
        deps.locale = w.locale;
        auto *page = new SettingsPage(deps, w.window.get());
        page->resize(width, 900);
        // A child added to a window that is already visible stays hidden until it is shown itself.
        page->show();
        QApplication::processEvents();
        // grab() paints the page into a pixmap, which brings painting into the measured time.
        benchmark::DoNotOptimize(page->grab());
        // Tearing the page down and handling the events this causes are not part of opening it.
        state.PauseTiming();
        delete page;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    // The counter lives in the shared world and is not reset between runs, so a call made in an
    // earlier run is reported here too.
    state.counters["keychain_calls_on_interface_thread"] = w.keychain->interfaceThreadCalls.load();
    if (w.keychain->interfaceThreadCalls.load() > 0)
        state.SkipWithError("the page asked the keychain on the interface thread");
}
// With the limit at 850, 1200 measures the wide form and 700 the compact one.
BENCHMARK(BM_SettingsPageOpen)->Arg(1200)->Arg(700)->Unit(benchmark::kMillisecond);

// The same cycle for the advanced page, with a new controller in each pass, so that building the
// controller is timed along with the page.
void BM_AdvancedSettingsPageOpen(benchmark::State &state)
{
    PageWorld &w = world();
    HttpApiRunningStream stream;
    for (auto _ : state) {
        // This local pointer keeps the controller alive until the pass ends, after the page has
        // been deleted and its events handled.
        auto controller = std::make_shared<AdvancedSettingsController>(
            w.settings, &stream, [] { return false; });
        auto *page = new AdvancedSettingsPage(controller, {}, w.window.get());
        page->resize(1200, 900);
        page->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(page->grab());
        state.PauseTiming();
        delete page;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["keychain_calls_on_interface_thread"] = w.keychain->interfaceThreadCalls.load();
    if (w.keychain->interfaceThreadCalls.load() > 0)
        state.SkipWithError("the page asked the keychain on the interface thread");
}
BENCHMARK(BM_AdvancedSettingsPageOpen)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
