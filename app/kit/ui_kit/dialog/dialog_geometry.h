#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace velmora {

/// The forms a general dialog takes; chosen by width and by what the caller gives.
enum class DialogPresentation {
    kitAlert, // desktop: title, description and one button per action
    plainDialog, // desktop: the content alone, no frame
    framedDialog, // desktop: title, description, content and buttons in a card
    mobileBottomSheet, // narrow: handle, title and content from the bottom
    mobileAlert, // narrow: title, message and text buttons
    mobileDialog, // narrow: title, content, a divider and end-aligned text buttons
};

DialogPresentation chooseDialogPresentation(
    bool mobile, bool hasActions, bool hasContent, bool useBottomSheet, bool useComponentKitDialog);

/// Desktop forms always close on a barrier click; the narrow dialogs honour the caller's flag.
bool closesOnBarrierClick(DialogPresentation presentation, bool barrierDismissible);

bool isMobilePresentation(DialogPresentation presentation);

inline constexpr int kDesktopDialogMaxWidthPx = 800;
inline constexpr int kAlertWidthPx = 420;
inline constexpr int kWindowMarginPx = 16;

/// A panel centred in the window, no wider or taller than the limits and the window's margins.
QRect centeredPanelRect(QSize window, QSize wanted, int maxWidth, int maxHeight);
/// A sheet across the window's width, standing on its bottom edge.
QRect bottomSheetRect(QSize window, int wantedHeight, int maxHeight);
/// A menu whose top-left corner is at the given point, moved back inside the window.
QRect anchoredPanelRect(QSize window, QPoint topLeft, QSize wanted);

/// The narrow dialog: at most 90 % of the width and the given height, else 80 % of the height.
int mobileDialogMaxWidth(QSize window);
int mobileSheetMaxHeight(QSize window, std::optional<int> maxHeight);

/// Page sheets: a height ratio kept inside [minRatio, maxRatio] and its height in pixels.
double clampSheetRatio(double ratio, double minRatio, double maxRatio);
int sheetHeightPx(int windowHeight, double ratio);

/// The number picker's rules: the initial value clamped into the range; the typed text read
/// as a whole number inside it (bounds included), else none.
int clampPickerValue(int value, int minimum, int maximum);
std::optional<int> readPickerNumber(const QString &text, int minimum, int maximum);
QString numberPickerLabel(const QString &unit);
QString numberPickerHint(int minimum, int maximum);
/// The decimal picker's rules: the initial value clamped into the range and written with its
/// decimals (up to three, no trailing zeros) and the language's decimal mark; the typed text,
/// with a decimal comma or point, read inside the range (bounds included), else none.
QString decimalPickerText(double value, double minimum, double maximum);
std::optional<double> readPickerDecimal(const QString &text, double minimum, double maximum);

} // namespace velmora
