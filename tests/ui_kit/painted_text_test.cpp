#include "kit/ui_kit/utils/painted_text_item.h"
#include "kit/ui_kit/utils/wrapped_label.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace velmora {
namespace {

/// A label of the item's text, font and margins, as the painted item stands for.
QLabel *labelLike(const QString &text, int px, QFont::Weight weight, Qt::Alignment align,
    const QMargins &margins, const QString &sheet, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(px);
    f.setWeight(weight);
    label->setFont(f);
    label->setAlignment(align);
    label->setContentsMargins(margins);
    if (!sheet.isEmpty())
        label->setStyleSheet(sheet);
    return label;
}

struct ItemCase
{
    const char *name;
    QString text;
    int px;
    QFont::Weight weight;
    Qt::Alignment align;
    QMargins margins;
    /// A sheet with a padding gives the label a frame, which indents its text.
    QString sheet;
    QMargins padding;
};

/// The application's style sheet, which an earlier test of the program may leave, sets every
/// widget's font over its setFont(): the labels are compared without one.
struct WithoutApplicationStyleSheet
{
    WithoutApplicationStyleSheet() { qApp->setStyleSheet(QString()); }
    ~WithoutApplicationStyleSheet() { qApp->setStyleSheet(kept); }
    const QString kept = qApp->styleSheet();
};

// Each item is measured and placed as its label: the same size hint, and the same place in a
// row taller than both once aligned to the row's bottom.
TEST(PaintedTextItem, SizesAndPlacesAsTheLabelItStandsFor)
{
    const WithoutApplicationStyleSheet plain;
    const ItemCase cases[] {
        {"plain", QStringLiteral("Heart Rate"), 13, QFont::Medium, Qt::AlignLeft | Qt::AlignVCenter,
            {}, {}, {}},
        {"cell margins, right", QStringLiteral("145"), 13, QFont::Normal,
            Qt::AlignRight | Qt::AlignVCenter, QMargins(12, 12, 12, 12), {}, {}},
        {"demi-bold header", QStringLiteral("Avg"), 13, QFont::DemiBold,
            Qt::AlignRight | Qt::AlignVCenter, QMargins(12, 12, 12, 12), {}, {}},
        {"bold value", QStringLiteral("173.66"), 18, QFont::Bold, Qt::AlignLeft | Qt::AlignVCenter,
            {}, {}, {}},
        {"padded unit", QStringLiteral("kcal"), 11, QFont::Normal, Qt::AlignLeft | Qt::AlignVCenter,
            {}, QStringLiteral("padding-bottom: 3px;"), QMargins(0, 0, 0, 3)},
    };
    for (const ItemCase &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget labels;
        auto *labelRow = new QHBoxLayout(&labels);
        labelRow->setContentsMargins(0, 0, 0, 0);
        auto *tall = new QLabel(QStringLiteral("Tall"), &labels);
        QFont big = tall->font();
        big.setPixelSize(30);
        tall->setFont(big);
        labelRow->addWidget(tall);
        QLabel *label = labelLike(c.text, c.px, c.weight, c.align, c.margins, c.sheet, &labels);
        labelRow->addWidget(label, 0, Qt::AlignBottom);
        labelRow->addStretch(1);

        PaintedTextBox painted;
        auto *paintedRow = new QHBoxLayout(&painted);
        paintedRow->setContentsMargins(0, 0, 0, 0);
        auto *tallItem = painted.text(QStringLiteral("Tall"), 30);
        paintedRow->addItem(tallItem);
        auto *item = painted.text(c.text, c.px, c.weight, c.align);
        item->setMargins(c.margins + c.padding);
        item->setBoxIndent(!c.sheet.isEmpty());
        item->setAlignment(Qt::AlignBottom);
        paintedRow->addItem(item);
        paintedRow->addStretch(1);

        EXPECT_EQ(item->sizeHint(), label->sizeHint());
        labels.resize(400, 80);
        painted.resize(400, 80);
        labels.layout()->activate();
        painted.layout()->activate();
        EXPECT_EQ(item->geometry(), label->geometry());
        EXPECT_EQ(tallItem->geometry(), tall->geometry());
    }
}

// The remembered heights are dropped whenever what the height depends on changes.
TEST(WrappedLabel, AnswersAsALabelThroughChangesOfItsText)
{
    QLabel plain;
    WrappedLabel remembering;
    for (QLabel *l : {&plain, static_cast<QLabel *>(&remembering)}) {
        l->setWordWrap(true);
        l->setText(QStringLiteral("Take it easy tomorrow: a short spin or a rest day."));
    }
    const auto same = [&](const char *step) {
        SCOPED_TRACE(step);
        for (int w : {60, 120, 240, 60, 480, 120})
            EXPECT_EQ(remembering.heightForWidth(w), plain.heightForWidth(w)) << w;
    };
    same("first");
    for (QLabel *l : {&plain, static_cast<QLabel *>(&remembering)})
        l->setText(QStringLiteral("Rest."));
    same("a shorter text");
    for (QLabel *l : {&plain, static_cast<QLabel *>(&remembering)}) {
        QFont f = l->font();
        f.setPixelSize(24);
        l->setFont(f);
        l->setText(
            QStringLiteral("A longer advice that wraps over several lines at these widths."));
    }
    same("a larger font");
    for (QLabel *l : {&plain, static_cast<QLabel *>(&remembering)})
        l->setContentsMargins(12, 12, 12, 12);
    same("margins");
    for (QLabel *l : {&plain, static_cast<QLabel *>(&remembering)})
        l->setWordWrap(false);
    same("no wrapping");
}

} // namespace
} // namespace velmora
