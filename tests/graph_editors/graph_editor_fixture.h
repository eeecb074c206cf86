/*
 * Gives editor tests a window whose services are under the test's control. SetUp wires a fake
 * metrics source, hand-driven timers, a fixed clock, counted keys and a colour table into one
 * services struct, which a test passes to the widget it builds. The test then changes those
 * members to steer the widget, advances the timer pool to let debounces fire, and finds controls
 * by what is visible.
 */
#pragma once

#include "core/foundation/types/clock.h"
#include "kit/graph_editors/metric_list/graph_editor_widgets.h"
#include "kit/ui_kit/snackbar/toast_timer.h"
#include "query_pickers/picker_fixture.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>

#include <set>

namespace velmora::test {

/// Every debounce timer the editors make, moved on together by hand.
class ManualTimers
{
public:
    // Enters itself in the pool on construction and leaves it on destruction, so the pool lists
    // living timers and owns none of them. The destructor writes to the pool, which must therefore
    // still exist.
    class Timer final : public ToastTimer
    {
    public:
        explicit Timer(ManualTimers *pool) : m_pool(pool) { m_pool->m_live.insert(this); }
        ~Timer() override { m_pool->m_live.erase(this); }
        void start(int ms, std::function<void()> onTimeout) override
        {
            m_inner.start(ms, std::move(onTimeout));
        }
        void stop() override { m_inner.stop(); }
        void advance(int ms) { m_inner.advance(ms); }
        bool isRunning() const { return m_inner.isRunning(); }

    private:
        ManualTimers *m_pool;
        ManualToastTimer m_inner;
    };

    TimerFactory factory()
    {
        return [this] { return std::unique_ptr<ToastTimer>(new Timer(this)); };
    }
    void advance(int ms)
    {
        // A timeout may destroy timers or make new ones, which would upset a loop over the live
        // set. The copy keeps the loop valid, the lookup skips timers that died on the way, and
        // timers made meanwhile wait for the next call.
        const std::set<Timer *> copy = m_live;
        for (Timer *t : copy)
            if (m_live.count(t))
                t->advance(ms);
    }
    int running() const
    {
        int n = 0;
        for (Timer *t : m_live)
            n += t->isRunning() ? 1 : 0;
        return n;
    }

private:
    std::set<Timer *> m_live;
};

/// A window of a chosen width with the editors' stand-in services.
class GraphEditorTest : public PickerWindowTest
{
protected:
    void SetUp() override
    {
        PickerWindowTest::SetUp();
        metrics.initialized = true;
        metrics.available = {metric("training.distance"), metric("sleep.total_sleep"),
            intraDay("training.heart_rate")};
        metrics.all = metrics.available;
        services.metricsSource = &metrics;
        services.timers = timers.factory();
        services.clock = &clock;
        // Counts before formatting, so the first key of a test is "key-1".
        services.newKey = [this] { return QStringLiteral("key-%1").arg(++keys); };
        services.themeColorForMetric = [this](const QString &m) -> std::optional<QColor> {
            if (themeColors.contains(m))
                return themeColors.value(m);
            return std::nullopt;
        };
    }

    static VelmoraQuerableMetric intraDay(const char *variable)
    {
        VelmoraQuerableMetric m = metric(variable);
        m.isIntraDay = true;
        return m;
    }

    /// Clicks the visible button of the window whose tooltip or text matches.
    QAbstractButton *button(const QString &text, QWidget *within = nullptr) const
    {
        QWidget *root = within ? within : window.get();
        // Visibility is judged relative to the root, so a button counts even while the root itself
        // is not shown; dialogButton() asks for real visibility.
        for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
            if (b->isVisibleTo(root) && (b->toolTip() == text || b->text() == text))
                return b;
        return nullptr;
    }

    /// The open modal's button with that text (dialog actions are push buttons).
    QPushButton *dialogButton(const QString &text) const
    {
        for (QPushButton *b : window->findChildren<QPushButton *>())
            if (b->isVisible() && b->text() == text)
                return b;
        return nullptr;
    }

    QColorDialog *colorPicker() const
    {
        for (QColorDialog *d : window->findChildren<QColorDialog *>())
            if (d->isVisible())
                return d;
        return nullptr;
    }

    static void type(QWidget *field, const QString &text)
    {
        auto *line = field->findChild<QLineEdit *>();
        // A fatal assertion leaves this helper only, not the calling test.
        ASSERT_NE(line, nullptr);
        line->setFocus();
        line->selectAll();
        // Typing replaces the selection; an empty text sends no keys, so Backspace deletes the
        // selection instead.
        if (text.isEmpty())
            QTest::keyClick(line, Qt::Key_Backspace);
        else
            QTest::keyClicks(line, text);
        flush();
    }

    FakeMetricsSource metrics;
    ManualTimers timers;
    FixedClock clock {DateTime::local(2025, 6, 15, 12)};
    int keys = 0;
    QHash<QString, QColor> themeColors;
    GraphEditorServices services;
};

} // namespace velmora::test
