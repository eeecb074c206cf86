#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QVariantAnimation;
class QVBoxLayout;

namespace velmora {

class SyncLoadingController;

/// A small spinning arc in the primary colour; it turns only while shown.
class SyncSpinner : public QWidget
{
    Q_OBJECT
public:
    SyncSpinner(int sizePx, double strokePx, QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(m_size, m_size); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_size;
    double m_stroke;
    double m_angle = 0;
    QVariantAnimation *m_turn;
};

/// The floating panel under the indicator: every integration in sync with its status line and
/// its progress per data domain, rebuilt on each change of the sync state.
class SyncProgressPanel : public QWidget
{
    Q_OBJECT
public:
    SyncProgressPanel(std::shared_ptr<SyncLoadingController> controller, QWidget *overlay);

    /// The texts shown, top to bottom, for tests.
    QStringList texts() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    std::shared_ptr<SyncLoadingController> m_controller;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout;
};

/// The top bar's sync indicator: nothing (no space) while no sync runs, else a spinner whose
/// hover opens the progress panel below it. It only reads the sync state and follows it live.
class DesktopWindowTopBarSyncStatus : public QWidget
{
    Q_OBJECT
public:
    explicit DesktopWindowTopBarSyncStatus(
        std::shared_ptr<SyncLoadingController> controller, QWidget *parent = nullptr);
    ~DesktopWindowTopBarSyncStatus() override;

    bool isHovered() const { return m_isHovered; }
    /// The open panel, or null.
    SyncProgressPanel *panel() const { return m_overlayEntry.data(); }

    static constexpr int kSizePx = 20; // the 12 px spinner inside 4 px of space

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void onSyncingChanged(bool syncing);
    void showTooltip();
    void removeOverlay();

    std::shared_ptr<SyncLoadingController> m_controller;
    bool m_isHovered = false;
    QPointer<SyncProgressPanel> m_overlayEntry;
};

} // namespace velmora
