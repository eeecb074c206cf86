#pragma once

namespace velmora {

/// Easing curves of the sidebar animation, on [0, 1].
double easeInOutCubic(double t);
double easeOutCubic(double t);
double easeOut(double t);

/// Spacings of the sidebar rows at animation value v (0 collapsed, 1 expanded).
struct SidebarStyle
{
    double groupPaddingPx;
    double rowPaddingHPx;
    double rowPaddingVPx;
    double iconLabelGapPx;
    double chevronGapPx;
    double nestedIndentPx;
};

/// Everything the sidebar draws at one animation value; computed without painting.
struct SidebarFrame
{
    double widthPx; // 56 + 194 × easeInOutCubic(v)
    double labelProgress; // easeOutCubic(clamp((v − 0.2) / 0.8))
    bool showChildren; // v > 0.72: chevrons and nested rows, no popups
    double collapsedAccountOpacity;
    double expandedAccountOpacity;
    double versionOpacity;
    SidebarStyle style;
};

inline constexpr double sidebarCollapsedWidthPx = 56;
inline constexpr double sidebarExpandedWidthPx = 250;
inline constexpr int sidebarAnimationMs = 280;
inline constexpr double sidebarShowChildrenAbove = 0.72;

SidebarFrame sidebarFrameAt(double v);

/// Whether a row is drawn selected: plain rows by page, groups only while their nested rows are
/// hidden.
bool isSidebarRowHighlighted(
    int destinationIndex, bool hasChildren, bool showChildren, int selectedIndex);

} // namespace velmora
