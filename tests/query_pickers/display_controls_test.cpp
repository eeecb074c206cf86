// The small display controls: the labelled value and its floating hover card, the compact
// value, the integration chip and the time range picker in the theme's date pattern.

#include "core/foundation/types/integrations.h"
#include "kit/query_pickers/data_display/display_controls.h"
#include "kit/query_pickers/datetime/widget_time_range_picker.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/velmora_theme_provider.h"
#include "kit/ui_kit/time_range_picker/velmora_time_range_picker.h"
#include "picker_fixture.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVariantAnimation>

namespace velmora::test {
namespace {

// Puts the display controls into the picker window, hovers them with sent events and checks their
// geometry, texts and drawn colours. hover() sends an enter or a leave, and finish() then jumps
// the hover animation to the end it is heading for, so they are called in that order and no test
// waits for real time. Expected surface colours are read from the window's theme, which lets the
// same checks run in light and dark. The last tests call the date pattern, card rectangle and name
// functions without a window.
class DisplayControls : public PickerWindowTest
{
protected:
    // The event goes straight to the widget, so the result does not depend on where the real
    // pointer is. An enter event needs the same point three times, in the coordinates of the
    // widget, the window and the screen.
    static void hover(QWidget *w, bool in)
    {
        if (in) {
            QEnterEvent enter(
                QPointF(5, 5), w->mapTo(w->window(), QPointF(5, 5)), w->mapToGlobal(QPointF(5, 5)));
            QApplication::sendEvent(w, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(w, &leave);
        }
        flush();
    }
    static void finish(LabeledData *d)
    {
        // The direction tells which end is meant: 200 for a forward run after an enter, 0 for a
        // backward run after a leave. It has to be set already, so hover() comes first.
        d->hoverAnimation()->setCurrentTime(
            d->hoverAnimation()->direction() == QAbstractAnimation::Forward ? 200 : 0);
        d->hoverAnimation()->stop();
        flush();
    }
};

TEST_P(DisplayControls, TheHoverCardFloatsOverNeighboursWithTheMonthsAverage)
{
    // A clipping parent and a neighbour below: the card must stand over both.
    auto *box = new QWidget(window.get());
    // The box is 60 px high and the control takes 56 of it, so a card placed below the control
    // inside the box would be cut off after 4 px.
    box->setGeometry(40, 40, 260, 60);
    auto *data = new LabeledData(QStringLiteral("Heart rate"), QStringLiteral("70 bpm"),
        QStringLiteral("72 bpm"), DataOrientation::vertical, box);
    data->setGeometry(0, 0, 220, 56);
    auto *neighbour = new QLabel(QStringLiteral("neighbour"), window.get());
    neighbour->setGeometry(40, 100, 260, 60);
    neighbour->setAutoFillBackground(true);
    box->show();
    neighbour->show();
    flush();
    // The card is made when it is needed, not together with the control.
    EXPECT_EQ(data->hoverCard(), nullptr);

    hover(data, true);
    EXPECT_TRUE(data->isHovered());
    finish(data);
    QWidget *card = data->hoverCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->parentWidget(), window.get());
    EXPECT_EQ(card->height(), 62);
    // Counted in the window: the box's top at 40 plus the control's height gives 96, and its left
    // edge at 40 less 8 gives 32.
    EXPECT_EQ(card->geometry().top(), 40 + 56);
    EXPECT_EQ(card->geometry().left(), 40 - 8);
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("labeled_data_card_title"))->text(),
        QStringLiteral("Heart rate: 70 bpm"));
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("labeled_data_card_average"))->text(),
        QStringLiteral("Average this month: 72 bpm"));
    EXPECT_TRUE(near(data->backgroundColor(), appThemeOf(window.get()).hoverColor));
    // Over the neighbour: the picture below the control shows the card's surface.
    const QImage image = grab();
    EXPECT_TRUE(near(image.pixelColor(card->geometry().left() + 4, card->geometry().bottom() - 4),
        kitThemeOf(window.get()).popover, 10));
    keepPicture(QStringLiteral("labeled_data_hover"));

    hover(data, false);
    // The leave runs the animation backwards, and the card and the tint are looked at only once it
    // is back at 0.
    finish(data);
    EXPECT_EQ(data->hoverCard(), nullptr);
    EXPECT_EQ(data->backgroundColor().alpha(), 0);
}

TEST_P(DisplayControls, WithoutAverageOnlyTheBackgroundChanges)
{
    auto *data = new LabeledData(QStringLiteral("Steps"), QStringLiteral("9000"), std::nullopt,
        DataOrientation::vertical, window.get());
    data->setGeometry(20, 20, 200, 50);
    data->show();
    hover(data, true);
    finish(data);
    // With no average there is nothing for a card to add, so neither the card nor the average
    // label is made; the hover tint still comes.
    EXPECT_EQ(data->hoverCard(), nullptr);
    EXPECT_GT(data->backgroundColor().alpha(), 0);
    EXPECT_EQ(data->findChild<QLabel *>(QStringLiteral("labeled_data_average")), nullptr);
}

TEST_P(DisplayControls, TheMutedTextsTakeTheColourOfASwitchedLook)
{
    auto *data = new LabeledData(QStringLiteral("Heart rate"), QStringLiteral("70 bpm"),
        QStringLiteral("72 bpm"), DataOrientation::vertical, window.get());
    data->setGeometry(20, 20, 220, 56);
    data->show();
    flush();
    auto *caption = data->findChild<QLabel *>(QStringLiteral("labeled_data_label"));
    auto *average = data->findChild<QLabel *>(QStringLiteral("labeled_data_average"));
    ASSERT_TRUE(caption && average);
    // First the other look, then the one the case began with. Both directions of a switch are
    // covered and the application is left as it was found.
    for (const bool look : {!dark(), dark()}) {
        applyApplicationTheme(look);
        flush();
        // Read again in each round, since the muted colour belongs to the look just applied.
        const QString muted = cssColor(kitThemeOf(window.get()).mutedForeground);
        EXPECT_TRUE(caption->styleSheet().contains(muted)) << caption->styleSheet().toStdString();
        EXPECT_TRUE(average->styleSheet().contains(muted)) << average->styleSheet().toStdString();
    }
}

TEST_P(DisplayControls, CompactDataOutlinedTextAndChipsShowTheirTexts)
{
    auto *row = new QWidget(window.get());
    auto *layout = new QHBoxLayout(row);
    auto *withUnit = new CompactLabeledData(
        QStringLiteral("Distance"), QStringLiteral("12.4"), QStringLiteral("km"), row);
    auto *bare = new CompactLabeledData(
        QStringLiteral("Sessions"), QStringLiteral("5"), std::nullopt, row);
    auto *outlined = new OutlinedText(QStringLiteral("training.distance"), QColor(0x3B82F6), row);
    // The three chips cover the three sources of a text: the known display name, a given label
    // that wins over it, and the bare identifier when no display name is known. All are shown in
    // capitals.
    auto *garmin = new IntegrationChip(QStringLiteral("garmin"), std::nullopt, row);
    auto *labelled = new IntegrationChip(QStringLiteral("garmin"), QStringLiteral("My watch"), row);
    auto *unknown = new IntegrationChip(QStringLiteral("apple_health"), std::nullopt, row);
    for (QWidget *w : {static_cast<QWidget *>(withUnit), static_cast<QWidget *>(bare),
             static_cast<QWidget *>(outlined), static_cast<QWidget *>(garmin),
             static_cast<QWidget *>(labelled), static_cast<QWidget *>(unknown)})
        layout->addWidget(w);
    row->setGeometry(10, 10, 820, 80);
    row->show();
    flush();
    EXPECT_EQ(withUnit->unit(), QStringLiteral("km"));
    EXPECT_EQ(bare->unit(), std::nullopt);
    EXPECT_EQ(bare->value(), QStringLiteral("5"));
    EXPECT_EQ(bare->label(), QStringLiteral("Sessions"));
    // The texts are painted, so a reader of the screen gets them from the widget.
    EXPECT_EQ(withUnit->accessibleName(), QStringLiteral("Distance"));
    EXPECT_EQ(withUnit->accessibleDescription(), QStringLiteral("12.4 km"));
    EXPECT_EQ(garmin->text(), QStringLiteral("GARMIN CONNECT"));
    EXPECT_EQ(labelled->text(), QStringLiteral("MY WATCH"));
    EXPECT_EQ(unknown->text(), QStringLiteral("APPLE_HEALTH"));
    // The outline is drawn in the given colour.
    const QImage image = grab();
    const QPoint edge = outlined->mapTo(window.get(), QPoint(outlined->width() / 2, 0));
    // The tolerance is wider than for the filled surfaces, which leaves room for line pixels
    // blended with what lies behind them.
    EXPECT_TRUE(near(image.pixelColor(edge), QColor(0x3B82F6), 40))
        << image.pixelColor(edge).name().toStdString();
    const QPoint chip = garmin->mapTo(window.get(), QPoint(3, garmin->height() / 2));
    EXPECT_TRUE(near(image.pixelColor(chip), appThemeOf(window.get()).scheme.primaryContainer, 10));
    keepPicture(QStringLiteral("small_controls"));
}

TEST_P(DisplayControls, TheTimeRangePickerReadsTheThemesDatePattern)
{
    // On the stack although it has a parent: its destructor takes it out of the window's children
    // at the end of the test, so the window does not delete it again.
    VelmoraThemeProvider provider(window.get());
    provider.setGeometry(0, 0, window->width(), 200);
    VelmoraTheme theme;
    theme.dateFormat = QStringLiteral("dd.MM.yyyy HH:mm");
    provider.setActiveTheme(theme);
    std::vector<VelmoraTimeRange> changes;
    auto *picker = new VelmoraWidgetTimeRangePickerWithSettings(
        VelmoraTimeRange(DateTime::local(2026, 12, 1), DateTime::local(2026, 12, 13),
            VelmoraTimeRangeQuickSelection::custom),
        [&](const VelmoraTimeRange &r) { changes.push_back(r); }, true, &provider);
    picker->setGeometry(20, 20, 400, 60);
    provider.show();
    flush();
    EXPECT_EQ(picker->datePattern(), QStringLiteral("dd.MM.yyyy"));
    // Watched, not compared by address: the new picker may take the old one's memory.
    QPointer<QWidget> first = picker->picker();
    // A format made of time parts alone leaves no date pattern, so the picker falls back to
    // yyyy-MM-dd.
    theme.dateFormat = QStringLiteral("HH:mm");
    provider.setActiveTheme(theme);
    flush();
    EXPECT_EQ(picker->datePattern(), QStringLiteral("yyyy-MM-dd"));
    EXPECT_TRUE(first.isNull()) << "rebuilt on the theme's change";
    EXPECT_NE(picker->picker(), nullptr);
    keepPicture(QStringLiteral("widget_time_range_picker"));
}

INSTANTIATE_TEST_SUITE_P(Widths, DisplayControls, kPickerWidthCases, windowCaseName);

// One row of the table: the theme's format and the date pattern expected from it.
struct PatternCase
{
    const char *theme;
    const char *pattern;
};

TEST(WidgetTimeRangeDatePattern, DropsTheTimeParts)
{
    // The blank before the time goes with it, and so does the day-half letter: "MM/dd/yyyy hh:mm
    // a" leaves "MM/dd/yyyy". If nothing is left, or the format was empty from the start,
    // yyyy-MM-dd is used.
    for (const PatternCase c : {PatternCase {"dd.MM.yyyy HH:mm", "dd.MM.yyyy"},
             PatternCase {"HH:mm", "yyyy-MM-dd"}, PatternCase {"yyyy-MM-dd", "yyyy-MM-dd"},
             PatternCase {"MM/dd/yyyy hh:mm a", "MM/dd/yyyy"}, PatternCase {"", "yyyy-MM-dd"}})
        EXPECT_EQ(
            widgetTimeRangeDatePattern(QString::fromUtf8(c.theme)), QString::fromUtf8(c.pattern))
            << c.theme;
}

TEST(LabeledDataCard, SitsBelowAndLeftAndStaysInTheWindow)
{
    // The card starts at the control's lower edge, 50 + 40 = 90, and 8 px to its left, 100 - 8 =
    // 92. The last argument scales the height: 62 at 1.0 and 31 at 0.5.
    EXPECT_EQ(labeledDataCardRect(QRect(100, 50, 200, 40), QSize(800, 600), 220, 1.0),
        QRect(92, 90, 220, 62));
    EXPECT_EQ(labeledDataCardRect(QRect(100, 50, 200, 40), QSize(800, 600), 220, 0.5).height(), 31);
    // 0 - 8 would lie outside the window, so the left edge is held at 0.
    EXPECT_EQ(labeledDataCardRect(QRect(0, 50, 200, 40), QSize(800, 600), 220, 1.0).left(), 0);
    // 692 + 220 = 912 passes the window's 800, so the card moves left to start at 580.
    // QRect::right() is left + width - 1, hence 799.
    EXPECT_EQ(labeledDataCardRect(QRect(700, 50, 100, 40), QSize(800, 600), 220, 1.0).right(), 799);
    EXPECT_EQ(
        dataOrientationText(DataOrientation::vertical), QStringLiteral("DataOrientation.vertical"));
    EXPECT_EQ(getIntegrationDisplayName(QStringLiteral("oura")), QStringLiteral("Oura"));
    // An unknown identifier comes back unchanged, without a capital letter.
    EXPECT_EQ(getIntegrationDisplayName(QStringLiteral("nope")), QStringLiteral("nope"));
}

} // namespace
} // namespace velmora::test
