#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QStackedLayout;

namespace velmora {

class ClockGraphWidget;
class ClockGraphWithQueryController;

/// The clock graph tile's body over the controller registered under the widget id: a progress
/// bar while loading, the error text, the graph, or "No data to display.". The graph is kept
/// between fetches, so its entry animation runs once.
class ClockGraphWithQuery : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kNoData = QStringLiteral("No data to display.");

    /// The controller is the one registered under the document's id; null shows "empty".
    ClockGraphWithQuery(
        std::shared_ptr<ClockGraphWithQueryController> controller, QWidget *parent = nullptr);
    ~ClockGraphWithQuery() override;

    /// "empty" (no clock graph controller under the id), "loading", "error", "graph" or "noData".
    QString shownState() const { return m_state; }
    ClockGraphWidget *graph() const { return m_graph; }
    QWidget *shownWidget() const;
    const std::shared_ptr<ClockGraphWithQueryController> &controller() const
    {
        return m_controller;
    }

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    void restyle();

    std::shared_ptr<ClockGraphWithQueryController> m_controller;
    QStackedLayout *m_stack;
    QWidget *m_blank;
    QWidget *m_loading;
    QWidget *m_errorHolder;
    QWidget *m_error = nullptr;
    QLabel *m_noData;
    ClockGraphWidget *m_graph = nullptr;
    QString m_state;
};

} // namespace velmora
