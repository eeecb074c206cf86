#pragma once

#include "kit/ui_kit/context_menu/velmora_menu_item.h"
#include "views/sleep_explorer/sleep_explorer_rules.h"

#include <QColor>
#include <QPointer>
#include <QStaticText>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <set>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;

namespace velmora {

class SleepExplorerState;
class VelmoraDenseTextField;
class VelmoraIconButton;

/// A month's header: glyph, "2024 March", the number of nights and a turning chevron.
class SleepMonthHeader : public QWidget
{
    Q_OBJECT
public:
    SleepMonthHeader(QString monthKey, std::function<void()> onTap, QWidget *parent = nullptr);
    void setCount(int count);
    void setExpanded(bool expanded);
    QString title() const { return m_title; }
    int count() const { return m_count; }
    bool isExpanded() const { return m_expanded; }
    bool isHovered() const { return m_hovered; }
    /// The title's colour now: on-surface at rest, primary when hovered or expanded, fading
    /// between them over 150 ms.
    QColor textColor() const;
    /// The border now: the kit's border colour at rest, outline-variant when hovered or
    /// expanded.
    QColor borderColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void fadeLook();

    QString m_title;
    std::function<void()> m_onTap;
    int m_count = 0;
    bool m_expanded = false;
    bool m_hovered = false;
    double m_turn = -90; // the chevron's angle: a quarter turn back while collapsed
    QVariantAnimation *m_turnAnimation;
    // 0 the resting look, 1 the hovered or expanded one; and 0 rounded bottom corners, 1 square.
    double m_strength = 0;
    double m_squareBottom = 0;
    QVariantAnimation *m_strengthAnimation;
    QVariantAnimation *m_cornerAnimation;
};

/// One night of a month: date, source chip and menu button; provider; metrics. Painted but for
/// the menu button, since a month opens with dozens of them. Its border fades to the night's
/// workbench colour while it is in the workbench.
class SleepNightItem : public QWidget
{
    Q_OBJECT
public:
    SleepNightItem(const SleepSessionSearchResult &night, const QString &dateLabel,
        std::function<void()> onTap, std::function<void(QPoint windowPos, QPoint offset)> onMenu,
        QWidget *parent = nullptr);

    const SleepSessionSearchResult &night() const { return m_night; }
    QString dateText() const { return m_date; }
    QString chipText() const { return m_chip; }
    QString providerText() const { return m_provider; }
    QString metricsText() const { return m_metrics; }
    VelmoraIconButton *menuButton() const { return m_menu; }
    /// The workbench colour, or none; a change fades the border over 300 ms.
    void setBorderTarget(std::optional<QColor> color);
    std::optional<QColor> borderTarget() const { return m_target; }
    QColor borderColor() const { return m_border; }
    bool isHovered() const { return m_hovered; }
    QSize sizeHint() const override { return {240, 76}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    SleepSessionSearchResult m_night;
    std::function<void()> m_onTap;
    std::function<void(QPoint, QPoint)> m_onMenu;
    QString m_date;
    QString m_chip;
    QString m_provider;
    QString m_metrics;
    VelmoraIconButton *m_menu;
    std::optional<QColor> m_target;
    QColor m_border = Qt::transparent;
    bool m_hovered = false;
    QVariantAnimation *m_borderAnimation;
    // The card is drawn 2 % smaller than the item and grows to its full size under the pointer.
    double m_scale = 1 / 1.02;
    QVariantAnimation *m_hoverAnimation;
    void animateHover(bool hovered);
    // The lines laid out once per width: a month of nights repaints often (hover, borders).
    void layOutTexts();
    QStaticText m_dateText, m_chipLabel, m_providerLine, m_metricsLine;
    int m_laidOutWidth = -1;
    int m_dateWidth = 0;
    int m_chipWidth = 0;
};

/// A month: its header and, while expanded, its nights (opening and closing over 200 ms).
class SleepMonthItem : public QWidget
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<void(const QString &monthKey)> toggle;
        std::function<void(const SleepSessionSearchResult &)> tapNight;
        /// The night's menu: the night, the month's nights as shown, where and with what offset.
        std::function<void(const SleepSessionSearchResult &,
            const std::vector<SleepSessionSearchResult> &, QPoint, QPoint)>
            menu;
        std::function<std::optional<QColor>(const QString &id)> colorOf;
        std::function<QString(const DateTime &)> dateLabel;
    };
    SleepMonthItem(QString monthKey, Actions actions, QWidget *parent = nullptr);

    /// Shows these nights, open or closed; nights already built are kept when the list is equal.
    /// An opening or closing in view animates unless `animate` is false.
    void setMonth(
        const std::vector<SleepSessionSearchResult> &nights, bool expanded, bool animate = true);
    /// Re-reads the workbench colours of the nights built.
    void refreshBorders();
    QString monthKey() const { return m_key; }
    SleepMonthHeader *header() const { return m_header; }
    bool isExpanded() const { return m_expanded; }
    /// The nights' items while built (an expanded month), in list order.
    std::vector<SleepNightItem *> nightItems() const { return m_items; }
    const std::vector<SleepSessionSearchResult> &nights() const { return m_nights; }

private:
    void buildNights();
    void animateBody(bool open, bool animate);

    QString m_key;
    Actions m_actions;
    SleepMonthHeader *m_header;
    QWidget *m_body;
    QVBoxLayout *m_bodyColumn;
    std::vector<SleepSessionSearchResult> m_nights;
    std::vector<SleepNightItem *> m_items; // the nights shown, in order
    std::map<QString, SleepNightItem *> m_itemById; // every night built, shown or not
    bool m_expanded = false;
    bool m_built = false;
    QVariantAnimation *m_bodyAnimation;
};

/// The left half of the sleep explorer: the filter, refresh, expand-or-collapse-all and sort
/// buttons, and the months of nights.
class SleepExplorerSideList : public QWidget
{
    Q_OBJECT
public:
    explicit SleepExplorerSideList(SleepExplorerState *state, QWidget *parent = nullptr);

    QLineEdit *filterField() const;
    VelmoraDenseTextField *filterInput() const { return m_filter; }
    VelmoraIconButton *refreshButton() const { return m_refresh; }
    VelmoraIconButton *expandAllButton() const { return m_expandAll; }
    VelmoraIconButton *sortButton() const { return m_sort; }
    /// The applied query (the text as of the last pause).
    QString appliedQuery() const { return m_query; }
    /// The visible month keys in display order.
    QStringList visibleMonthKeys() const { return m_visibleKeys; }
    /// The month items shown, in display order.
    std::vector<SleepMonthItem *> monthItems() const;
    SleepMonthItem *monthItem(const QString &key) const;
    /// The centred text shown instead of months ("No sleep data", …), or empty.
    QString emptyText() const;
    bool showsProgress() const;
    /// The filter's pause ends now (tests and the benchmark).
    void applyQueryNow();
    /// The menu of a night, as its button or a right click opens it.
    std::vector<VelmoraMenuItem> nightMenuItems(const SleepSessionSearchResult &night,
        const std::vector<SleepSessionSearchResult> &monthNights);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onQueryPaused();
    void refilter();
    void rebuildList();
    void expandOrCollapseAll();
    void buildMoreMonths();
    void buildWantedMonths(bool inViewOnly);
    void placeMonths();

    QPointer<SleepExplorerState> m_state;
    VelmoraDenseTextField *m_filter;
    VelmoraIconButton *m_refresh;
    VelmoraIconButton *m_expandAll;
    VelmoraIconButton *m_sort;
    QTimer m_debounce;
    QString m_query;
    bool m_firstHitDone = false;
    SleepMonthGroups m_groups; // all months, grouped once per load
    SleepMonthSearchIndex m_searchIndex;
    int m_groupedVersion = -1;
    bool m_inRefilter = false;
    SleepMonthFilter m_filtered; // valid while m_query is not empty
    QStringList m_visibleKeys;
    QScrollArea *m_scroll;
    QWidget *m_listHolder;
    QLabel *m_empty;
    QWidget *m_progress;
    std::map<QString, SleepMonthItem *> m_itemByKey;
    std::vector<SleepMonthItem *> m_months; // shown, in display order
    int m_wantedMonths = 0;
    std::set<QString> m_shownExpanded; // the open months as last shown
    bool m_animateMonths = true; // false while many months open or close at once
    bool m_buildQueued = false; // the months past a turn's share wait for a paced turn
};

} // namespace velmora
