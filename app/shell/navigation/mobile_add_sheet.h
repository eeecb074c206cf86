#pragma once

#include <QWidget>

#include <QPointer>

#include <functional>

namespace velmora {

/// The bottom sheet behind the compact add button: "Add widget" and "Add dashboard". A tap first
/// closes the sheet, then runs its callback with the context that opened the sheet.
class MobileAddSheet : public QWidget
{
    Q_OBJECT
public:
    using Callback = std::function<void(QWidget *context)>;

    MobileAddSheet(QWidget *context, const QString &languageCode, Callback onAddDashboard,
        Callback onAddWidget);

    /// Runs an action as its row's tap does: 0 "Add widget", 1 "Add dashboard".
    void choose(int action);

Q_SIGNALS:
    void closed();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void close(const Callback &then);

    QPointer<QWidget> m_context;
    Callback m_onAddDashboard;
    Callback m_onAddWidget;
};

/// Shows the sheet over the context's window; returns it (it deletes itself when closed).
MobileAddSheet *showMobileAddSheet(QWidget *context, const QString &languageCode,
    MobileAddSheet::Callback onAddDashboard, MobileAddSheet::Callback onAddWidget);

} // namespace velmora
