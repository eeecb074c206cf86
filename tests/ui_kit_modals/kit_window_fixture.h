#pragma once

#include "kit/ui_kit/dialog/modal_overlay.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::test {

/// A main window stand-in of a given logical width, in the light or dark theme, with a button
/// that modals open from. The kit's width class reads this window's width.
struct KitWindowCase
{
    int widthPx;
    bool dark;
};

inline std::string kitCaseName(const ::testing::TestParamInfo<KitWindowCase> &info)
{
    return std::to_string(info.param.widthPx) + (info.param.dark ? "_dark" : "_light");
}

class KitWindowTest : public ::testing::TestWithParam<KitWindowCase>
{
protected:
    void SetUp() override { open(GetParam().widthPx, GetParam().dark); }
    void TearDown() override
    {
        window.reset();
        QApplication::processEvents();
        applyApplicationTheme(true);
    }

    void open(int widthPx, bool dark, int heightPx = 700)
    {
        loadUiFonts();
        applyApplicationTheme(dark);
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("VelmoraPage"));
        window->setAttribute(Qt::WA_StyledBackground);
        window->resize(widthPx, heightPx);
        anchor = new QWidget(window.get());
        anchor->setGeometry(20, 20, 80, 30);
        window->show();
        QApplication::processEvents();
    }

    /// The open modal layer of the window, or null.
    ModalOverlay *overlay() const
    {
        for (ModalOverlay *o : window->findChildren<ModalOverlay *>())
            if (o->isVisible() && !o->isClosed())
                return o;
        return nullptr;
    }

    template<typename W> W *find(const QString &name) const { return window->findChild<W *>(name); }

    /// Lets queued calls run and closed layers go.
    static void flush()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// Clicks a widget's centre and lets queued calls run.
    static void click(QWidget *w)
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        flush();
    }

    /// A press on the layer outside every panel (its top-left corner).
    void clickBarrier() const
    {
        ModalOverlay *o = overlay();
        ASSERT_NE(o, nullptr);
        QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(2, 2));
        flush();
    }

    QImage grab() const { return window->grab().toImage(); }

    std::unique_ptr<QWidget> window;
    QWidget *anchor = nullptr;
};

inline const auto kKitWidthCases = ::testing::Values(KitWindowCase {599, false},
    KitWindowCase {599, true}, KitWindowCase {600, false}, KitWindowCase {600, true});

} // namespace velmora::test
