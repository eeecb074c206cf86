/*
 * Gives view tests a real top-level widget, a temporary database and an optional sample store, and
 * takes them down again in a fixed order. A test calls open() first, because host() needs the
 * window it makes, and openSamples() when the view reads samples. Both stores are reached through
 * the one registry and keep their files in the same temporary folder. The theme and the language
 * are shared by the whole process, so the teardown sets them back to light and English.
 */
#pragma once

#include "core/foundation/common/background_work.h"
#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/registry/service_registry.h"
#include "kit/ui_kit/dialog/modal_overlay.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/activity/activity_samples_repository.h"
#include "stores/samples/duckdb/continuous_hr/continuous_hr_data.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/hr/hr_samples_repository.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::test {

inline const QDate kActivityDay(2024, 6, 15);

/// A window stand-in of a chosen width and theme over a fresh relational store and, when asked,
/// a sample store, registered as the application registers them.
class ActivityViewsBase : public ::testing::Test
{
protected:
    // The order matters. Background work is drained while the stores and the window still exist,
    // and the flush then delivers what it posted. The window goes next, with its deferred
    // deletions, and the registry is cleared only when no view is left to look something up in it.
    void TearDown() override
    {
        BackgroundWork::instance().drain();
        flush();
        window.reset();
        flush();
        registry.clear();
        applyApplicationTheme(false);
        AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
    }

    void open(int widthPx, bool dark, int heightPx = 900)
    {
        loadUiFonts();
        applyApplicationTheme(dark);
        database = registry.put<VelmoraDatabase>(
            std::make_shared<VelmoraDatabase>(dir.filePath(QStringLiteral("db"))));
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("VelmoraPage"));
        window->setAttribute(Qt::WA_StyledBackground);
        window->resize(widthPx, heightPx);
        window->show();
        flush();
    }

    void openSamples()
    {
        auto opened = initializeSampleStore(registry, dir.filePath(QStringLiteral("samples")));
        ASSERT_TRUE(opened.isSuccess()) << opened.error().message.toStdString();
        samples = opened.value();
        samples->setCheckpointAfterWrites(false);
    }

    /// Puts a view into the window, filling it.
    template<typename W> W *host(W *view)
    {
        // The window becomes the owner, so a test need not delete the view. Setting a parent hides
        // a widget, hence the show() below. The geometry is taken once: resize the window before
        // hosting.
        view->setParent(window.get());
        view->setGeometry(window->rect());
        view->show();
        flush();
        return view;
    }

    // Processing events does not by itself deliver deferred deletions at this level, so they are
    // sent explicitly. The second pass handles what those deletions posted.
    static void flush()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    static void click(QWidget *w)
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        flush();
    }

    /// Writes a widget as a PNG into VELMORA_ACTIVITY_VIEW_GRABS when that is set.
    static void grab(QWidget *widget, const QString &name, bool dark)
    {
        const QByteArray folder = qgetenv("VELMORA_ACTIVITY_VIEW_GRABS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(QString::fromLocal8Bit(folder));
        flush();
        // For a 340 px wide view in the dark theme the file name ends in _340_dark.png.
        widget->grab().toImage().save(QStringLiteral("%1/%2_%3_%4.png")
                                          .arg(QString::fromLocal8Bit(folder), name)
                                          .arg(widget->width())
                                          .arg(dark ? "dark" : "light"));
    }

    // Declared first and so destroyed last: the stores below hold files in this folder.
    QTemporaryDir dir;
    ServiceRegistry registry;
    std::shared_ptr<VelmoraDatabase> database;
    std::shared_ptr<DuckDBService> samples;
    std::unique_ptr<QWidget> window;
};

} // namespace velmora::test
