/*
 * Gives the tag screen tests a window, a toaster, stores and helpers to seed and read them. A
 * derived fixture picks width and theme in SetUp(), the test seeds types and shows a screen, and
 * click() and find() act on the topmost open layer. Results from background work reach the widgets
 * through the event loop, so the helpers flush it after acting. TearDown() unwinds in a fixed
 * order and resets the theme and language, which outlive a single test.
 */
#pragma once

#include "core/foundation/common/background_work.h"
#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/registry/service_registry.h"
#include "features/tag_store/data/abstract_tag.h"
#include "features/tag_store/data/tag_entity.h"
#include "kit/ui_kit/dialog/modal_overlay.h"
#include "kit/ui_kit/snackbar/toast_timer.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/snackbar/velmora_toaster.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "search/store_rows.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "support/wait_until.h"
#include "views/tags/tag_screen_rules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::test {

struct ScreenCase
{
    int widthPx;
    bool dark;
};

// Turns {849, true} into "849_dark". gtest refuses duplicate names, so a suite must not list the
// same width and theme twice.
inline std::string screenCaseName(const ::testing::TestParamInfo<ScreenCase> &info)
{
    return std::to_string(info.param.widthPx) + (info.param.dark ? "_dark" : "_light");
}

/// A main window stand-in of a chosen width and theme with its toaster (on a hand-moved clock),
/// over a fresh relational store and, when asked, a sample store.
class TagScreensBase : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Background work is finished first and its results are delivered while the window still
        // exists. The window goes next, with the stores still open, and the second flush carries
        // out deletions that this left pending.
        BackgroundWork::instance().drain();
        flush();
        window.reset();
        flush();
        // Theme and language are application-wide; left as they are, they would leak into the next
        // test.
        applyApplicationTheme(false);
        AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
    }

    // Call once per test, from SetUp(). The theme is applied before the window is created, and the
    // database file lies in the test's own temporary folder, so it starts without rows from other
    // tests.
    void open(int widthPx, bool dark, int heightPx = 720)
    {
        loadUiFonts();
        applyApplicationTheme(dark);
        database = std::make_shared<VelmoraDatabase>(dir.filePath(QStringLiteral("db")));
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("VelmoraPage"));
        window->setAttribute(Qt::WA_StyledBackground);
        window->resize(widthPx, heightPx);
        toaster = std::make_shared<VelmoraToaster>(std::make_unique<ManualToastTimer>());
        installToaster(window.get(), toaster);
        window->show();
        flush();
    }

    // A failure here ends this helper but not the caller, and leaves samples null. Callers check
    // HasFatalFailure() before going on.
    void openSamples()
    {
        auto opened = initializeSampleStore(registry, dir.filePath(QStringLiteral("samples")));
        ASSERT_TRUE(opened.isSuccess()) << opened.error().message.toStdString();
        samples = opened.value();
        samples->setCheckpointAfterWrites(false);
    }

    static void finnish()
    {
        AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("fi")));
    }

    TagScreenServices services()
    {
        // The lambda shares ownership of the counter, so it stays usable after the fixture is
        // gone. Repeated calls continue the count: if one set of services has handed out id-1 and
        // id-2, the next starts at id-3. The sample store is null unless openSamples() has run.
        auto counter = m_ids;
        return {database, samples, [counter] { return QStringLiteral("id-%1").arg(++*counter); }};
    }

    // Without further arguments the type has no custom name, belongs to the app's own integration
    // and has a readable, opaque colour.
    void addType(const QString &id, const QString &code, std::optional<QString> name = {},
        const QString &integration = QStringLiteral("velmora"),
        const QString &color = QStringLiteral("#ff336699"))
    {
        auto done = insertAbstractTag(
            *database, AbstractTag {id, code, std::move(name), integration, color});
        ASSERT_TRUE(done) << done.error().message.toStdString();
    }

    std::vector<AbstractTag> storedTypes()
    {
        auto rows = getAbstractTags(*database);
        // ASSERT needs a void function, so a failed read is recorded with EXPECT and an empty list
        // is returned.
        EXPECT_TRUE(rows.isSuccess());
        return rows.isSuccess() ? rows.value() : std::vector<AbstractTag> {};
    }

    std::vector<TypedTag> storedTags()
    {
        auto rows = getAllTypedTags(*database);
        EXPECT_TRUE(rows.isSuccess());
        return rows.isSuccess() ? rows.value() : std::vector<TypedTag> {};
    }

    /// The modal layers that are open, bottom first.
    std::vector<ModalOverlay *> overlays() const
    {
        std::vector<ModalOverlay *> out;
        for (ModalOverlay *o : window->findChildren<ModalOverlay *>())
            if (o->isVisible() && !o->isClosed())
                out.push_back(o);
        return out;
    }

    ModalOverlay *topOverlay() const
    {
        auto all = overlays();
        return all.empty() ? nullptr : all.back();
    }

    /// A widget of the top layer (or of the window when none is open).
    template<typename W> W *find(const QString &name = {}) const
    {
        // The search covers one layer, so a widget behind an open dialog is not found. With the
        // default name, findChild() goes by type alone and returns the first match, or null.
        QWidget *root = topOverlay() ? static_cast<QWidget *>(topOverlay()) : window.get();
        return root->findChild<W *>(name);
    }

    // processEvents() does not carry out deleteLater() requests made at the current loop level, so
    // those are sent explicitly. The last pass handles events that the deletions caused.
    static void flush()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // A null widget fails the test but returns only from here. The click may delete the widget, so
    // do not use the pointer afterwards without looking it up again.
    static void click(QWidget *w)
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        flush();
    }

    /// Writes the window as a PNG into VELMORA_TAG_SCREEN_GRABS when that is set.
    void grab(const QString &name, bool dark) const
    {
        const QByteArray folder = qgetenv("VELMORA_TAG_SCREEN_GRABS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(QString::fromLocal8Bit(folder));
        flush();
        // The name carries width and theme, as in tag_list_900_light.png, so the parameterised
        // runs do not overwrite each other.
        window->grab().toImage().save(QStringLiteral("%1/%2_%3_%4.png")
                                          .arg(QString::fromLocal8Bit(folder), name)
                                          .arg(window->width())
                                          .arg(dark ? "dark" : "light"));
    }

    std::shared_ptr<int> m_ids = std::make_shared<int>(0);
    // Declared ahead of the registry and stores: members are destroyed in reverse order, so the
    // folder is removed after the objects that keep files in it.
    QTemporaryDir dir;
    ServiceRegistry registry;
    std::shared_ptr<VelmoraDatabase> database;
    std::shared_ptr<DuckDBService> samples;
    std::unique_ptr<QWidget> window;
    std::shared_ptr<VelmoraToaster> toaster;
};

class TagScreensWidthTest : public TagScreensBase, public ::testing::WithParamInterface<ScreenCase>
{
protected:
    void SetUp() override { open(GetParam().widthPx, GetParam().dark); }
    bool dark() const { return GetParam().dark; }
    // True at 849 and false at 850.
    bool sheet() const { return GetParam().widthPx < 850; }
};

// For tests that do not depend on width or theme: one wide, light window.
class TagScreensTest : public TagScreensBase
{
protected:
    void SetUp() override { open(900, false); }
};

} // namespace velmora::test
