/*
 * Decides how a dialog is presented, computes panel rectangles inside a window, and converts
 * picker values to and from text. The rectangle functions limit the size first and derive the
 * position from the limited size. Picker input is rejected when it is out of range, whereas values
 * to be shown are clamped into it. Everything here depends on its arguments and the text lookups,
 * with no state of its own.
 */
#include "kit/ui_kit/dialog/dialog_geometry.h"

#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/common_texts.h"

#include <algorithm>
#include <cmath>

namespace velmora {

// The order of the checks sets the priority. On mobile a bottom sheet wins over an alert;
// elsewhere useBottomSheet has no effect, and actions without content give an alert whatever
// useComponentKitDialog says.
DialogPresentation chooseDialogPresentation(
    bool mobile, bool hasActions, bool hasContent, bool useBottomSheet, bool useComponentKitDialog)
{
    if (mobile) {
        if (useBottomSheet)
            return DialogPresentation::mobileBottomSheet;
        if (hasActions && !hasContent)
            return DialogPresentation::mobileAlert;
        return DialogPresentation::mobileDialog;
    }
    if (hasActions && !hasContent)
        return DialogPresentation::kitAlert;
    if (!useComponentKitDialog)
        return DialogPresentation::plainDialog;
    return DialogPresentation::framedDialog;
}

bool isMobilePresentation(DialogPresentation presentation)
{
    return presentation == DialogPresentation::mobileBottomSheet
        || presentation == DialogPresentation::mobileAlert
        || presentation == DialogPresentation::mobileDialog;
}

bool closesOnBarrierClick(DialogPresentation presentation, bool barrierDismissible)
{
    switch (presentation) {
    case DialogPresentation::mobileAlert:
    case DialogPresentation::mobileDialog:
        return barrierDismissible;
    // The bottom sheet and the non-mobile presentations close on a barrier click even if
    // barrierDismissible is false.
    default:
        return true;
    }
}

QRect centeredPanelRect(QSize window, QSize wanted, int maxWidth, int maxHeight)
{
    // The margin is taken off both sides, and the outer max stops a tiny window from giving a
    // negative size.
    const int w
        = std::max(0, std::min({wanted.width(), maxWidth, window.width() - 2 * kWindowMarginPx}));
    const int h = std::max(
        0, std::min({wanted.height(), maxHeight, window.height() - 2 * kWindowMarginPx}));
    return QRect((window.width() - w) / 2, (window.height() - h) / 2, w, h);
}

QRect bottomSheetRect(QSize window, int wantedHeight, int maxHeight)
{
    const int h = std::max(0, std::min({wantedHeight, maxHeight, window.height()}));
    // Flush with the bottom edge: in a window 800 high, a wanted height of 900 with a maximum of
    // 640 gives a top of 160.
    return QRect(0, window.height() - h, window.width(), h);
}

QRect anchoredPanelRect(QSize window, QPoint topLeft, QSize wanted)
{
    const int w = std::min(wanted.width(), window.width());
    const int h = std::min(wanted.height(), window.height());
    // Moves the panel back inside rather than cutting it: 300 wide at x 700 in a window of 800
    // lands at 500.
    const int x = std::clamp(topLeft.x(), 0, std::max(0, window.width() - w));
    const int y = std::clamp(topLeft.y(), 0, std::max(0, window.height() - h));
    return QRect(x, y, w, h);
}

int mobileDialogMaxWidth(QSize window)
{
    return int(std::floor(window.width() * 0.9));
}

int mobileSheetMaxHeight(QSize window, std::optional<int> maxHeight)
{
    // A given maximum is used as it is, even above the window height; bottomSheetRect applies that
    // limit.
    return maxHeight.value_or(int(std::floor(window.height() * 0.8)));
}

double clampSheetRatio(double ratio, double minRatio, double maxRatio)
{
    // std::clamp is undefined when its lower bound exceeds the upper, so reversed bounds are
    // swapped first.
    if (minRatio > maxRatio)
        std::swap(minRatio, maxRatio);
    return std::clamp(ratio, minRatio, maxRatio);
}

int sheetHeightPx(int windowHeight, double ratio)
{
    return int(std::lround(windowHeight * ratio));
}

int clampPickerValue(int value, int minimum, int maximum)
{
    return std::clamp(value, std::min(minimum, maximum), std::max(minimum, maximum));
}

std::optional<int> readPickerNumber(const QString &text, int minimum, int maximum)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Empty text, non-numbers and values too large for an int all clear ok.
    if (!ok || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

QString numberPickerLabel(const QString &unit)
{
    return unit.isEmpty() ? tx(l10n::commonValue) : tx(l10n::commonValueWithUnit).arg(unit);
}

QString numberPickerHint(int minimum, int maximum)
{
    return tx(l10n::commonRange).arg(minimum).arg(maximum);
}

QString decimalPickerText(double value, double minimum, double maximum)
{
    const double clamped
        = std::clamp(value, std::min(minimum, maximum), std::max(minimum, maximum));
    QString text = QString::number(clamped, 'f', 3);
    // The three fixed decimals guarantee a point, where the trimming stops: 2.500 becomes 2.5, and
    // 100.000 becomes 100. with its whole zeros kept, before the point goes too.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return decimalText(text);
}

std::optional<double> readPickerDecimal(const QString &text, double minimum, double maximum)
{
    // Accepts a comma as the decimal sign, so 2,5 reads as 2.5, while 1,234.5 ends up with two
    // points and is rejected.
    const QString t = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);
    // "nan" and "inf" read as numbers but lie in no range.
    if (t.isEmpty() || !ok || !std::isfinite(value) || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

} // namespace velmora
