#pragma once

#include "features/saved_filters/saved_velmora_filter.h"
#include "kit/filter_editors/filter_editor_services.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace velmora {

class VelmoraButton;
class VelmoraTextButton;
class VelmoraTextField;

/// Stores a filter list under a typed name. done runs once when the dialog has closed (saved or
/// not); a successful save closes it and shows "Filter saved" above the opener.
class VelmoraFilterSaveDialog
{
public:
    static void show(QWidget *context, std::vector<VelmoraFilter> filters,
        FilterEditorServices services, std::function<void()> done);
};

/// The save dialog's content: the name field, the filters as chips and the two buttons.
class VelmoraFilterSaveView : public QWidget
{
    Q_OBJECT
public:
    VelmoraFilterSaveView(std::vector<VelmoraFilter> filters, FilterEditorServices services,
        DialogCloser<bool> close, QWidget *opener, QWidget *parent = nullptr);

    VelmoraTextField *nameField() const { return m_name; }
    VelmoraButton *saveButton() const { return m_save; }
    VelmoraTextButton *cancelButton() const { return m_cancel; }
    QWidget *chipArea() const { return m_chips; }
    QString errorText() const { return m_error.value_or(QString()); }
    QSize sizeHint() const override;

    /// Saves the list under the trimmed name, every filter with a fresh id.
    void save();

private:
    std::vector<VelmoraFilter> m_filters;
    FilterEditorServices m_services;
    DialogCloser<bool> m_close;
    QPointer<QWidget> m_opener;
    std::optional<QString> m_error;
    VelmoraTextField *m_name = nullptr;
    VelmoraButton *m_save = nullptr;
    VelmoraTextButton *m_cancel = nullptr;
    QWidget *m_chips = nullptr;
};

/// One row per saved filter: its name, tapped to pick it, and a delete button.
class SavedFilterList : public QWidget
{
    Q_OBJECT
public:
    SavedFilterList(std::vector<SavedVelmoraFilter> filters,
        std::function<void(const SavedVelmoraFilter &)> onSelect,
        std::function<void(const SavedVelmoraFilter &)> onDelete, QWidget *parent = nullptr);

    /// Tests tap these.
    std::vector<QWidget *> rows() const { return m_rows; }
    std::vector<QWidget *> deleteButtons() const { return m_deleteButtons; }

private:
    std::vector<QWidget *> m_rows;
    std::vector<QWidget *> m_deleteButtons;
};

/// The saved filters to pick one from; a delete removes one without asking. done gets the
/// picked entry, or none when the dialog was dismissed.
class SavedFilterListDialog : public QWidget
{
    Q_OBJECT
public:
    static void show(
        QWidget *context, FilterEditorServices services, DialogDone<SavedVelmoraFilter> done);

    SavedFilterListDialog(FilterEditorServices services, DialogCloser<SavedVelmoraFilter> close,
        QWidget *parent = nullptr);

    const std::vector<SavedVelmoraFilter> &filters() const { return m_filters; }
    SavedFilterList *list() const { return m_list; }
    /// Counts the finished loads, so a test can wait for the next one.
    int loadCount() const { return m_loads; }
    QSize sizeHint() const override;

private:
    void loadFilters();
    void deleteFilter(const SavedVelmoraFilter &filter);
    void showList();

    FilterEditorServices m_services;
    DialogCloser<SavedVelmoraFilter> m_close;
    std::vector<SavedVelmoraFilter> m_filters;
    QObject *m_loadRequests;
    QObject *m_deletes;
    QVBoxLayout *m_listArea = nullptr;
    SavedFilterList *m_list = nullptr;
    int m_loads = 0;
};

} // namespace velmora
