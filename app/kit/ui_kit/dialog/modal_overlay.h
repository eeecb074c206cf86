#pragma once

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace velmora {

/// A surface on a modal layer; presses on it never reach the layer below.
class ModalPanel : public QFrame
{
    Q_OBJECT
public:
    explicit ModalPanel(const QString &objectName, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

/// A layer over the whole main window that holds a modal's panels: it dims (or not) what is
/// below, catches presses outside the panels and follows the window's size. It runs its close
/// hook exactly once: when closed, or when the window goes away with it open.
class ModalOverlay : public QWidget
{
    Q_OBJECT
public:
    using Placer = std::function<QRect(QSize window, QWidget *panel)>;

    /// Lays itself over the context's window; a null context gives a parentless overlay.
    ModalOverlay(QWidget *context, QColor scrim, bool closesOnOutsidePress);
    ~ModalOverlay() override;

    /// The panel becomes a child of the overlay, placed by placer whenever the window resizes.
    void addPanel(QWidget *panel, Placer placer);
    void removePanel(QWidget *panel);
    void relayout();
    /// Shows the layer above everything else of the window.
    void open();
    /// Hides and schedules deletion; the close hook runs now, once.
    void closeOverlay();
    bool isClosed() const { return m_closed; }

    void setOnClosed(std::function<void()> onClosed) { m_onClosed = std::move(onClosed); }
    void setClosesOnOutsidePress(bool closes) { m_closesOnOutsidePress = closes; }
    QColor scrim() const { return m_scrim; }

Q_SIGNALS:
    /// A press outside every panel, or Escape, when the layer allows it.
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runOnClosed();
    /// After the layer hid: the widget the dismissing press fell on, else the one that had the
    /// focus before the layer; never the next button of the window's focus chain.
    void handFocusBack();

    struct Panel
    {
        QPointer<QWidget> widget;
        Placer placer;
    };
    std::vector<Panel> m_panels;
    QColor m_scrim;
    bool m_closesOnOutsidePress;
    bool m_closed = false;
    std::function<void()> m_onClosed;
    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_pressedBelow;
};

} // namespace velmora
