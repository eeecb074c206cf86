#pragma once

#include "kit/filter_editors/filter_editor_services.h"
#include "models/widget_models/velmora_filter.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QBoxLayout;

namespace velmora {

class AnimatedPresence;
class FilterEditorVisual;
class FilterSuggestionList;
class VelmoraDenseTextField;
class VelmoraFilterChip;
class VelmoraHelpIcon;
class VelmoraIconButton;
class WrapLayout;

/// The one editor of a filter list: a line of text with suggestions (metric names, then the
/// operators, then the metric's known values) or the visual editor, the filters as chips, and
/// on wide windows a menu that saves the list under a name or adds a saved one. It copies the
/// owner's list once and hands the whole new list to onFiltersChanged after every change, and
/// only then. Its width class is the shell's (below 850 px).
class FilterInput : public QWidget
{
    Q_OBJECT
public:
    FilterInput(std::vector<VelmoraFilter> filters,
        std::function<void(const std::vector<VelmoraFilter> &)> onFiltersChanged,
        FilterEditorServices services, QWidget *parent = nullptr);
    ~FilterInput() override;

    const std::vector<VelmoraFilter> &filters() const { return m_filters; }
    bool isTextMode() const { return m_textMode; }
    bool isMobileForm() const { return m_mobile; }
    QString text() const { return m_text; }
    const std::optional<VelmoraFilter> &editedFilter() const { return m_editing; }
    const QStringList &suggestions() const { return m_suggestions; }
    int highlight() const { return m_highlight; }

    VelmoraIconButton *modeSwitch() const { return m_modeSwitch; }
    /// Text mode only.
    VelmoraDenseTextField *textField() const { return m_field; }
    VelmoraIconButton *saveButton() const { return m_saveButton; }
    bool isSaveButtonPresent() const;
    /// Text mode on wide windows only.
    VelmoraIconButton *menuButton() const { return m_menuButton; }
    VelmoraHelpIcon *helpIcon() const { return m_help; }
    /// Visual mode only.
    FilterEditorVisual *visualEditor() const { return m_visual; }
    FilterSuggestionList *suggestionList() const { return m_list; }
    /// In list order.
    std::vector<VelmoraFilterChip *> chips() const;

    void toggleMode();
    /// The save button: adds (or, while editing, updates) the field's line.
    void selectText();
    void addFilter(const QString &line);
    void updateFilter(const QString &line);
    void editFilter(const VelmoraFilter &filter);
    void removeFilter(const QString &id);
    void handleVisualFilterCreated(const VelmoraFilter &filter);
    /// A tap on a suggestion row.
    void chooseSuggestion(int row);
    void showFilterContextMenu();
    void saveCurrentFilterAsSavedFilter();
    void showSavedFilters();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    /// The typed filter in keys and stored names; a toast names the words not read.
    VelmoraFilter understood(const VelmoraFilter &typed);
    void buildContent();
    void buildTextMode(QBoxLayout *into);
    void buildVisualMode(QBoxLayout *into);
    void onTextChanged(const QString &text);
    void setFieldText(const QString &text);
    void fetchValueSuggestions(const QString &metric);
    void onEnterPressed();
    void endEditing();
    void clearField();
    void notifyChanged();
    void refreshControls();
    void refreshList();
    void refreshChips();
    double visualWidth() const;

    std::vector<VelmoraFilter> m_filters;
    std::function<void(const std::vector<VelmoraFilter> &)> m_onFiltersChanged;
    FilterEditorServices m_services;
    QStringList m_variables;

    bool m_textMode = true;
    bool m_mobile = false;
    QString m_text;
    std::optional<VelmoraFilter> m_editing;
    QStringList m_suggestions;
    int m_highlight = -1;
    QString m_fetchedMetric; // the metric part last used to fetch value suggestions
    std::optional<QStringList> m_fetchedValues;

    QObject *m_valueRequests;
    QWidget *m_controls = nullptr;
    VelmoraIconButton *m_modeSwitch = nullptr;
    VelmoraDenseTextField *m_field = nullptr;
    VelmoraIconButton *m_saveButton = nullptr;
    AnimatedPresence *m_savePresence = nullptr;
    VelmoraIconButton *m_menuButton = nullptr;
    VelmoraHelpIcon *m_help = nullptr;
    FilterEditorVisual *m_visual = nullptr;
    QPointer<FilterSuggestionList> m_list;
    QWidget *m_chipArea = nullptr;
    WrapLayout *m_chipLayout = nullptr;
    QHash<QString, VelmoraFilterChip *> m_chips;
};

} // namespace velmora
