/*
 * Drives a clickable folder path and a width-limited scrolling frame as real widgets, each test
 * once per theme. The fixture holds a page with a layout and a toaster; make puts the path on it
 * with an opener that records the URLs instead of starting a file explorer. Opening ends with a
 * signal, so clickAndWait waits for it before a test looks at the disk, the recorded URLs and the
 * toast.
 */
#include "kit/components/layout/velmora_constrained_frame.h"
#include "kit/components/path/velmora_clickable_path.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/snackbar/velmora_toaster.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "support/grab_folder.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScroller>
#include <QScrollerProperties>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::waitUntil;

// The parameter is the theme, true for dark.
class ClickablePathTest : public test::TempDirTest, public ::testing::WithParamInterface<bool>
{
protected:
    // Fonts and theme are set before any widget exists, so the components are built and measured
    // with them.
    void SetUp() override
    {
        loadUiFonts();
        applyApplicationTheme(GetParam());
        host = std::make_unique<QWidget>();
        host->setObjectName(QStringLiteral("VelmoraPage"));
        host->setAttribute(Qt::WA_StyledBackground);
        host->resize(700, 500);
        // The host owns this layout. make and the frame test reach it through host->layout(),
        // which would be null without it.
        new QVBoxLayout(host.get());
        installToaster(host.get(), toaster);
    }
    // The host goes first and takes its components along, whose openers point into this fixture.
    // The theme belongs to the whole application, so it is put back to dark for whatever runs
    // next.
    void TearDown() override
    {
        host.reset();
        applyApplicationTheme(true);
    }
    // The component belongs to the host, so tests use the pointer and never delete it. Handling
    // the pending events lets the layout place it before a click is sent.
    VelmoraClickablePath *make(const QString &folder, PathStyle style = PathStyle::card)
    {
        auto *component = new VelmoraClickablePath(QStringLiteral("FIT Export Path"), folder,
            PathType::directory, style, 0xE0E6, host.get());
        // openerAnswers is read when the opener is called, so a test can change the answer after
        // the component is made.
        component->setOpener([this](const QUrl &url) {
            opened << url;
            return openerAnswers;
        });
        host->layout()->addWidget(component);
        host->show();
        QApplication::processEvents();
        return component;
    }
    // The wait counts only signals that arrive after it starts, so it relies on openFinished
    // coming from the event loop and not from within the click. A failed ASSERT_TRUE leaves this
    // helper only; the calling test goes on to its own checks.
    void clickAndWait(VelmoraClickablePath *component)
    {
        QSignalSpy done(component, &VelmoraClickablePath::openFinished);
        QTest::mouseClick(component, Qt::LeftButton);
        ASSERT_TRUE(done.wait(20000));
    }

    std::shared_ptr<VelmoraToaster> toaster = std::make_shared<VelmoraToaster>();
    std::unique_ptr<QWidget> host;
    QList<QUrl> opened;
    bool openerAnswers = true;
};

// Three levels are missing, so creating just the last one would fail.
TEST_P(ClickablePathTest, a_missing_folder_is_created_with_its_parents_before_it_opens)
{
    const QString folder = path(QStringLiteral("exports/fit/2025"));
    auto *component = make(folder);
    EXPECT_EQ(component->toolTip(), "Click to open in file explorer");
    EXPECT_EQ(component->cursor().shape(), Qt::PointingHandCursor);
    // The picture is for looking at; nothing checks whether it was saved. It is taken before the
    // click, while the path is still untouched.
    host->grab().save(velmora::test::grabFolder(QStringLiteral("shell-frame"))
        + QStringLiteral("/clickable_path_card_%1.png").arg(GetParam() ? "dark" : "light"));
    clickAndWait(component);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front(), QUrl::fromLocalFile(folder)) << "handed over as a file URL, no shell";
    EXPECT_FALSE(toaster->hasToast());
}

TEST_P(ClickablePathTest, failures_are_reported_as_an_error_snackbar)
{
    // A file where the folder should be cannot become a folder.
    const QString blocked = path(QStringLiteral("taken"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto *component = make(blocked, PathStyle::simple);
    clickAndWait(component);
    // The folder could not be made, so the opener was never asked.
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_TRUE(toaster->hasToast());
    EXPECT_EQ(toaster->type(), SnackbarType::error);
    EXPECT_EQ(toaster->title(), "Error");
    EXPECT_EQ(toaster->message(), "Could not open file location");

    // An opener that cannot start counts as a failure too.
    toaster->dismiss();
    openerAnswers = false;
    auto *second = make(path(QStringLiteral("fine")));
    clickAndWait(second);
    // One call in all: this time the folder could be made and the opener was reached, so the error
    // comes from its answer.
    EXPECT_EQ(opened.size(), 1);
    ASSERT_TRUE(toaster->hasToast());
    EXPECT_EQ(toaster->message(), "Could not open file location");
}

// The folder is deliberately missing: opening would create it, copying must not.
TEST_P(ClickablePathTest, copying_from_the_menu_shows_the_success_snackbar_for_any_path)
{
    const QString missing = path(QStringLiteral("never/made"));
    auto *component = make(missing);
    QTest::mouseClick(component, Qt::RightButton);
    QApplication::processEvents();
    // The menu's rows are looked up by object name below the host, so the menu has to be a child
    // of the page and not a window of its own.
    QWidget *copyEntry = host->findChild<QWidget *>(QStringLiteral("menu_row_0_0"));
    QWidget *openEntry = host->findChild<QWidget *>(QStringLiteral("menu_row_0_1"));
    ASSERT_NE(copyEntry, nullptr);
    ASSERT_NE(openEntry, nullptr);
    EXPECT_EQ(
        copyEntry->findChild<QLabel *>(QStringLiteral("menu_label"))->text(), "Copy to clipboard");
    EXPECT_EQ(openEntry->findChild<QLabel *>(QStringLiteral("menu_label"))->text(),
        "Open in file explorer");
    QTest::mouseClick(copyEntry, Qt::LeftButton);
    // The toast does not have to be there as soon as the click returns, so it is waited for.
    ASSERT_TRUE(waitUntil([&] { return toaster->hasToast(); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), missing);
    EXPECT_EQ(toaster->type(), SnackbarType::success);
    EXPECT_EQ(toaster->title(), "Copied");
    EXPECT_EQ(toaster->message(), "Path copied to clipboard");
    EXPECT_FALSE(QFileInfo::exists(missing)) << "copying creates nothing";
}

// The label's text is far narrower than 800, so the measured width comes from the frame and not
// from the content.
TEST_P(ClickablePathTest, the_constrained_frame_centres_at_most_800_and_always_scrolls)
{
    host->resize(1200, 600);
    auto *content = new QLabel(QStringLiteral("short"));
    auto *frame = new VelmoraConstrainedFrame(content, host.get());
    host->layout()->addWidget(frame);
    host->show();
    QApplication::processEvents();
    EXPECT_EQ(content->width(), 800);
    const int left = content->mapTo(frame->viewport(), QPoint(0, 0)).x();
    // Compared with the viewport and not with the host's 1200, as the host's layout takes margins
    // of its own. One pixel of play allows for halving an odd remainder.
    EXPECT_NEAR(left, (frame->viewport()->width() - 800) / 2, 1) << "centred";
    EXPECT_EQ(content->mapTo(frame->viewport(), QPoint(0, 0)).y(), 8);
    ASSERT_TRUE(QScroller::hasScroller(frame->viewport()));
    EXPECT_EQ(QScroller::scroller(frame->viewport())
                  ->scrollerProperties()
                  .scrollMetric(QScrollerProperties::VerticalOvershootPolicy)
                  .value<QScrollerProperties::OvershootPolicy>(),
        QScrollerProperties::OvershootAlwaysOn)
        << "a short page can still be dragged";

    // Now less than 800 is available, so the content follows the viewport instead of keeping its
    // maximum width and being cut off.
    host->resize(500, 600);
    QApplication::processEvents();
    EXPECT_EQ(content->width(), frame->viewport()->width() - 16) << "8 px margin on each side";
}

// The function names the runs "light" and "dark" instead of 0 and 1; googletest needs these names
// to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Themes, ClickablePathTest, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? std::string("dark") : std::string("light"); });

} // namespace
} // namespace velmora
