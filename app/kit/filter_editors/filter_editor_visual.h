#pragma once

#include "kit/filter_editors/filter_editor_services.h"
#include "kit/filter_editors/filter_editor_visual_rules.h"
#include "models/widget_models/velmora_filter.h"
#include "query/engine/queryable_metric_catalogue.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;

namespace velmora {

class AnimatedPresence;
class FilterSuggestionList;
class QuerableMetricsDropdown2;
class VelmoraDenseTextField;
class VelmoraIconButton;
template<typename T> class VelmoraDropdownButton;

/// Builds one filter from a picked metric, a comparison and a checked value, with the metric's
/// known values offered 50 at a time. A finished filter goes to onFilterCreated; a new one
/// empties the form, an edited one (same id) leaves it as it is until the owner passes another.
/// One row on wide windows, a column below 850 px.
class FilterEditorVisual : public QWidget
{
    Q_OBJECT
public:
    FilterEditorVisual(std::function<void(const VelmoraFilter &)> onFilterCreated,
        std::optional<VelmoraFilter> filter, double maxWidth, FilterEditorServices services,
        QWidget *parent = nullptr);
    ~FilterEditorVisual() override;

    /// The owner's filter being edited (none: a new filter). Another id fills the form again;
    /// going back to none empties it.
    void setFilter(const std::optional<VelmoraFilter> &filter);
    void setMaxWidth(double maxWidth);

    /// The picker's choice: comparison back to ">", value emptied, error cleared, the metric's
    /// values fetched.
    void handleMetricSelected(const VelmoraQuerableMetric &metric);
    void handleComparisonSelected(QuerableItemFilterComparison comparison);
    void loadMoreSuggestions();
    void selectSuggestion(const QString &value);
    void validateAndCreateFilter();
    bool canAddFilter() const;

    const std::optional<VelmoraQuerableMetric> &metric() const { return m_metric; }
    QuerableItemFilterComparison comparison() const { return m_comparison; }
    QString valueText() const { return m_valueText; }
    const std::optional<QString> &errorText() const { return m_error; }
    const ValueSuggestionPage &suggestions() const { return m_suggestions; }
    int highlight() const { return m_highlight; }
    bool isLoading() const { return m_loading; }
    bool isMobileForm() const { return m_mobile; }
    const std::optional<VelmoraFilter> &editedFilter() const { return m_filter; }

    QuerableMetricsDropdown2 *metricPicker() const { return m_picker; }
    VelmoraDropdownButton<QuerableItemFilterComparison> *comparisonDropdown() const
    {
        return m_comparisonBox;
    }
    VelmoraDenseTextField *valueField() const { return m_valueField; }
    VelmoraIconButton *addButton() const { return m_addButton; }
    bool isAddButtonPresent() const;
    FilterSuggestionList *suggestionList() const { return m_list; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void populateFromFilter(const std::optional<VelmoraFilter> &filter);
    void clearForm();
    void loadSuggestions(const QString &variable);
    void filterSuggestions(const QString &text);
    void onValueTextChanged(const QString &text);
    void setValueText(const QString &text);
    void setError(std::optional<QString> error);
    void buildForm();
    void rebuildValueField();
    void refreshControls();
    void refreshList();
    double formWidth() const;

    std::function<void(const VelmoraFilter &)> m_onFilterCreated;
    std::optional<VelmoraFilter> m_filter;
    double m_maxWidth;
    FilterEditorServices m_services;

    std::optional<VelmoraQuerableMetric> m_metric;
    QuerableItemFilterComparison m_comparison = QuerableItemFilterComparison::moreThan;
    QString m_valueText;
    ValueSuggestionPage m_suggestions;
    bool m_loading = false;
    int m_highlight = -1;
    std::optional<QString> m_error;
    bool m_mobile = false;

    QObject *m_suggestionRequests;
    QBoxLayout *m_form = nullptr;
    QuerableMetricsDropdown2 *m_picker = nullptr;
    VelmoraDropdownButton<QuerableItemFilterComparison> *m_comparisonBox = nullptr;
    QWidget *m_valueBox = nullptr;
    VelmoraDenseTextField *m_valueField = nullptr;
    VelmoraIconButton *m_addButton = nullptr;
    AnimatedPresence *m_addPresence = nullptr;
    QPointer<FilterSuggestionList> m_list;
};

} // namespace velmora
