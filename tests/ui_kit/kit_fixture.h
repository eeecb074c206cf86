#pragma once

#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/kit_form.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::test {

/// A top-level window of a given width holding the controls under test, in light or dark theme.
class KitWindowTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        loadUiFonts();
        applyApplicationTheme(dark());
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("VelmoraRoot"));
        layout = new QVBoxLayout(window.get());
        window->resize(800, 600);
    }
    void TearDown() override
    {
        window.reset();
        applyApplicationTheme(true);
    }

    /// The theme of the case: the parameter, true for dark.
    bool dark() const { return GetParam(); }

    template<typename W> W *add(W *widget)
    {
        layout->addWidget(widget);
        return widget;
    }

    /// Shows the window at a width and lets the layouts settle.
    void showAt(int widthPx)
    {
        window->resize(widthPx, window->height());
        window->show();
        QApplication::processEvents();
        QApplication::processEvents();
    }

    /// A pixel of a widget as drawn.
    static QColor pixel(QWidget *widget, QPoint at)
    {
        const QImage image = widget->grab().toImage();
        const qreal dpr = image.devicePixelRatio();
        return image.pixelColor(int(at.x() * dpr), int(at.y() * dpr));
    }

    std::unique_ptr<QWidget> window;
    QVBoxLayout *layout = nullptr;
};

inline std::string themeName(const ::testing::TestParamInfo<bool> &info)
{
    return info.param ? "dark" : "light";
}

} // namespace velmora::test
