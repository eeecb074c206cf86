// The form in which the user picks the dashboard a widget shown in the chat goes to; the caller
// does the adding in the callback it passes.
#pragma once

#include "core/foundation/types/value.h"

#include <QStringList>
#include <QWidget>

#include <functional>

namespace velmora {

template<typename T> class VelmoraDropdownButton;
class VelmoraButton;

class AddWidgetToDashboardContent : public QWidget
{
    Q_OBJECT
public:
    using AddCallback = std::function<void(const ValueMap &widget, const QString &dashboard)>;

    /// close ends the route the form is shown in (its dialog); the form returns no value.
    AddWidgetToDashboardContent(ValueMap widget, AddCallback onAdd, QStringList dashboardNames,
        std::function<void()> close, QWidget *parent = nullptr);

    /// The dashboard "Add" passes on; empty while there is none to choose.
    QString selectedDashboard() const { return m_selected; }
    void select(const QString &name);
    void add();
    void cancel();

    VelmoraDropdownButton<QString> *picker() const { return m_picker; }
    VelmoraButton *addButton() const { return m_add; }

private:
    ValueMap m_widget;
    AddCallback m_onAdd;
    QStringList m_names;
    std::function<void()> m_close;
    QString m_selected;
    VelmoraDropdownButton<QString> *m_picker = nullptr;
    VelmoraButton *m_add = nullptr;
};

} // namespace velmora
