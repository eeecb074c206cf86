/*
 * Gives the picker tests a real top-level widget to host the control under test, and a metrics
 * source whose answers they set by hand. SetUp opens the window at the width and theme of the
 * current case, and TearDown destroys it and puts the light theme back. In between, tests drive
 * widgets with click() and call flush() so that queued work and deferred deletions finish before
 * they check results. The width cases sit on both sides of the 850 px limit that narrow() uses.
 */
#pragma once

#include "kit/query_pickers/input/queryable_metrics_source.h"
#include "kit/ui_kit/dialog/modal_overlay.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::test {

/// A provider stand-in whose lists and flags a test sets before it announces a change.
class FakeMetricsSource final : public QueryableMetricsSource
{
public:
    // The getters read these fields at call time. Changing one notifies nobody, so set every field
    // first and then call announce().
    std::vector<VelmoraQuerableMetric> available, all;
    bool initialized = false, loading = false;

    std::vector<VelmoraQuerableMetric> availableMetrics() const override { return available; }
    std::vector<VelmoraQuerableMetric> allMetrics() const override { return all; }
    bool isInitialized() const override { return initialized; }
    bool isLoading() const override { return loading; }
    void announce() { Q_EMIT changed(); }
};

inline VelmoraQuerableMetric metric(const char *variable, const char *description = "")
{
    VelmoraQuerableMetric m;
    m.variable = QString::fromUtf8(variable);
    m.description = QString::fromUtf8(description);
    return m;
}

struct WindowCase
{
    int widthPx;
    bool dark;
};

inline std::string windowCaseName(const ::testing::TestParamInfo<WindowCase> &info)
{
    // Gives suffixes such as 849_dark. GoogleTest requires them to be unique and made of letters,
    // digits and underscores.
    return std::to_string(info.param.widthPx) + (info.param.dark ? "_dark" : "_light");
}

/// A main window stand-in of a chosen logical width in the light or dark theme; the width
/// classes read its width.
class PickerWindowTest : public ::testing::TestWithParam<WindowCase>
{
protected:
    void SetUp() override { open(GetParam().widthPx, GetParam().dark); }
    void TearDown() override
    {
        // The window goes first, so the flush can run the deletions its children left queued. The
        // theme is set for the whole application and would otherwise carry over into the next
        // test.
        window.reset();
        flush();
        applyApplicationTheme(false);
    }

    void open(int widthPx, bool dark, int heightPx = 700)
    {
        loadUiFonts();
        applyApplicationTheme(dark);
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("VelmoraPage"));
        // A plain QWidget paints a style sheet background only with this attribute set.
        window->setAttribute(Qt::WA_StyledBackground);
        window->resize(widthPx, heightPx);
        window->show();
        flush();
    }

    ModalOverlay *overlay() const
    {
        // An overlay that has been closed can still be a child of the window, so both visibility
        // and the closed flag are checked. Null means none is open.
        for (ModalOverlay *o : window->findChildren<ModalOverlay *>())
            if (o->isVisible() && !o->isClosed())
                return o;
        return nullptr;
    }

    static void flush()
    {
        QApplication::processEvents();
        // processEvents() alone does not run deleteLater() deletions here, so they are sent
        // explicitly. The second pass handles events those deletions post.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    static void click(QWidget *w, QPoint at = {})
    {
        ASSERT_NE(w, nullptr);
        // QPoint(0, 0) counts as null, so passing the top-left corner clicks the centre instead.
        QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
        flush();
    }

    QImage grab() const { return window->grab().toImage(); }

    /// With QUERY_PICKERS_PNG_DIR set, keeps the window's picture for a look by eye.
    void keepPicture(const QString &name) const
    {
        const QByteArray dir = qgetenv("QUERY_PICKERS_PNG_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(QString::fromLocal8Bit(dir));
        // For example, ordering_selector in the dark 849 px case is saved as
        // ordering_selector_849_dark.png, so the cases do not overwrite each other.
        grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name
            + QStringLiteral("_%1_%2.png")
                  .arg(GetParam().widthPx)
                  .arg(GetParam().dark ? "dark" : "light"));
    }

    bool dark() const { return GetParam().dark; }
    bool narrow() const { return GetParam().widthPx < 850; }

    std::unique_ptr<QWidget> window;
};

inline const auto kPickerWidthCases = ::testing::Values(WindowCase {849, false},
    WindowCase {849, true}, WindowCase {850, false}, WindowCase {850, true});

/// Colours nearly equal (antialiasing and rounding aside).
inline bool near(QColor a, QColor b, int tolerance = 6)
{
    // Each channel is compared separately and the limit is inclusive: 100 against 106 passes, 107
    // does not. Alpha is ignored.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace velmora::test
