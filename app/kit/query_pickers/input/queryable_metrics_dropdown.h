#pragma once

#include "kit/query_pickers/input/queryable_metrics_dropdown_rules.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QListView;
class QStackedWidget;

namespace velmora {

class ModalOverlay;
class QueryableMetricsSource;
class ToastTimer;
class VelmoraDenseTextField;
class MetricListModel;
class SheetListModel;

/// What a picker is made with; the owner makes a new one (or calls setSelectedMetric) after each
/// pick, the picker never changes its own selection.
struct QuerableMetricsDropdownOptions
{
    QString label;
    bool showLabel = false;
    std::optional<VelmoraQuerableMetric> selectedMetric;
    std::function<void(const VelmoraQuerableMetric &)> onMetricSelected;
    /// Trigger width; none: 260; infinite: the available width.
    std::optional<double> width;
    /// The metrics to offer; none: the source's.
    std::optional<MetricList> metrics;
    /// Style sheet of the trigger box; empty: a thin rounded border.
    QString decoration;
};

/// The one picker of a queryable metric: a trigger box that opens a popover anchored to it
/// (search, two groups, a description panel) on wide windows and a bottom sheet of one flat list
/// on windows narrower than 850 px. Without a list of its own it offers the source's metrics and
/// follows its change signal.
class QuerableMetricsDropdown2 : public QWidget
{
    Q_OBJECT
public:
    explicit QuerableMetricsDropdown2(
        QuerableMetricsDropdownOptions options, QWidget *parent = nullptr);
    ~QuerableMetricsDropdown2() override;

    void setSelectedMetric(const std::optional<VelmoraQuerableMetric> &metric);
    void setMetrics(const std::optional<MetricList> &metrics);
    /// The provider of the surroundings; null: the application's.
    void setMetricsSource(QueryableMetricsSource *source);
    /// The 50 ms wait before the opening scroll; tests hand in a manual timer.
    void setScrollTimer(std::unique_ptr<ToastTimer> timer);

    /// A tap on the trigger: the sheet on a narrow window, else the popover opens or closes.
    void tapTrigger();
    void openPopover();
    void closePopover();

    bool isPopoverOpen() const;
    bool isMobileForm() const { return m_mobile; }
    /// The chosen metric's key, or the label without a choice.
    QString triggerText() const;
    /// What the trigger shows: the chosen metric's name (its key is the tooltip), or the label.
    QString shownTriggerText() const;
    QWidget *trigger() const { return m_trigger; }
    /// While the popover is open, else null.
    QWidget *popover() const;
    VelmoraDenseTextField *searchField() const { return m_searchField; }
    QListView *listView() const { return m_list; }
    QString sidePanelText() const;
    /// Index of the highlighted metric row in display order.
    std::optional<int> highlight() const { return m_highlight; }
    const MetricList &filteredMetrics() const { return m_filtered; }
    QString searchText() const { return m_searchText; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void attachSource();
    void detachSource();
    void handleSourceChange();
    void updateFilteredItems(const QString &query);
    void refreshList();
    void refreshTrigger();
    void updateForm();
    void buildPopover();
    void handlePopoverClosed();
    void scheduleOpeningScroll();
    void applyOpeningScroll();
    void setHighlight(std::optional<int> index);
    void selectMetric(const VelmoraQuerableMetric &metric);
    void selectFromDisplayRow(int displayRow);
    void openSheet();

    QuerableMetricsDropdownOptions m_options;
    QueryableMetricsSource *m_source = nullptr;
    QPointer<QueryableMetricsSource> m_attached;
    bool m_mobile = false;

    QLabel *m_labelAbove = nullptr;
    QWidget *m_trigger = nullptr;
    QLabel *m_triggerText = nullptr;
    QLabel *m_triggerIcon = nullptr;

    QPointer<ModalOverlay> m_popover;
    QPointer<ModalOverlay> m_sheet;
    VelmoraDenseTextField *m_searchField = nullptr;
    QListView *m_list = nullptr;
    QStackedWidget *m_listOrEmpty = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyMessage = nullptr;
    QLabel *m_sidePanel = nullptr;
    MetricListModel *m_model = nullptr;
    bool m_pendingScroll = false;

    QString m_searchText; // the search controller's text
    QString m_rememberedQuery;
    int m_rememberedOffset = 0;
    MetricList m_filtered;
    std::vector<MetricListRow> m_rows;
    std::vector<int> m_metricRows; // display row of each metric row, in order
    std::optional<int> m_highlight;
    std::unique_ptr<ToastTimer> m_scrollTimer;
};

/// The narrow window's picker: a title, a search field over variables only and one flat list with
/// descriptions; it keeps the metrics it was given and does not follow the provider.
class MobileBottomSheetContent : public QWidget
{
    Q_OBJECT
public:
    struct Texts
    {
        QString searchLabel, searchHint, emptyTitle, emptyMessage, noMatchTitle, noMatchMessage;
    };

    MobileBottomSheetContent(QString title, MetricList metrics,
        std::optional<VelmoraQuerableMetric> selectedMetric,
        std::function<void(const VelmoraQuerableMetric &)> onMetricSelected, QString initialQuery,
        Texts texts, QWidget *parent = nullptr);

    VelmoraDenseTextField *searchField() const { return m_searchField; }
    QListView *listView() const { return m_list; }
    const MetricList &filteredMetrics() const { return m_filtered; }
    QString emptyTitle() const;
    /// Taps the row of the filtered metric at index.
    void tapRow(int index);

private:
    void filter(const QString &query);

    MetricList m_metrics;
    std::optional<VelmoraQuerableMetric> m_selected;
    std::function<void(const VelmoraQuerableMetric &)> m_onSelected;
    Texts m_texts;
    MetricList m_filtered;
    VelmoraDenseTextField *m_searchField = nullptr;
    QListView *m_list = nullptr;
    QStackedWidget *m_listOrEmpty = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyMessage = nullptr;
    SheetListModel *m_model = nullptr;
};

} // namespace velmora
