/*
 * Gives filter editor tests a window, a metrics source filled from the real catalogue and a fake
 * lookup of values that can be held back. An editor gets these through services(), and its lookups
 * end in FakeValueSuggestions::lookup, which counts the call, waits at a gate if there is one and
 * then answers. Test thread and workers share the fake, so a mutex guards its tables. A gate must
 * be set before the lookup it should hold, and TearDown opens the recorded gates before the window
 * is destroyed.
 */
#pragma once

#include "core/foundation/common/background_work.h"
#include "kit/filter_editors/filter_editor_services.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "query/engine/queryable_metric_catalogue.h"
#include "query_pickers/picker_fixture.h"
#include "support/wait_until.h"

#include <QMutex>
#include <QPlainTextEdit>
#include <QSemaphore>

#include <map>
#include <memory>

namespace velmora::test {

/// Known values per variable, answered on a worker; a gated variable waits until released, so
/// a test can make one answer arrive after a later one.
class FakeValueSuggestions
{
public:
    void set(const QString &variable, QStringList values)
    {
        QMutexLocker lock(&m_mutex);
        m_values[variable] = std::move(values);
    }
    void fail(const QString &variable)
    {
        QMutexLocker lock(&m_mutex);
        m_failing.insert(variable);
    }
    // The semaphore starts without permits. The gate stays in place after a release, and each
    // lookup uses up one permit, so a second lookup of the same variable needs a second release.
    void gate(const QString &variable)
    {
        QMutexLocker lock(&m_mutex);
        m_gates[variable] = std::make_shared<QSemaphore>(0);
    }
    // Does nothing for a variable without a gate. A release that comes before the lookup is not
    // lost: its permit stays and lets that lookup through.
    void release(const QString &variable)
    {
        std::shared_ptr<QSemaphore> gate;
        {
            QMutexLocker lock(&m_mutex);
            gate = m_gates[variable];
        }
        if (gate)
            gate->release();
    }
    int asked(const QString &variable) const
    {
        QMutexLocker lock(&m_mutex);
        return m_asked.value(variable);
    }
    // The call is counted before it waits, so asked() already reports a lookup that is held at its
    // gate. A variable without values gives an empty list, which is a success and not a failure.
    Result<QStringList> lookup(const QString &variable)
    {
        std::shared_ptr<QSemaphore> gate;
        {
            QMutexLocker lock(&m_mutex);
            m_asked[variable] += 1;
            gate = m_gates[variable];
        }
        // The wait must happen without the mutex; otherwise release() could never get the lock to
        // open the gate, and both threads would hang.
        if (gate)
            gate->acquire();
        QMutexLocker lock(&m_mutex);
        if (m_failing.contains(variable))
            return Failure(QStringLiteral("no store"));
        return m_values.value(variable);
    }

private:
    mutable QMutex m_mutex;
    QHash<QString, QStringList> m_values;
    QSet<QString> m_failing;
    QHash<QString, int> m_asked;
    std::map<QString, std::shared_ptr<QSemaphore>> m_gates;
};

// An unknown variable gives a default-constructed metric and not a test failure.
inline VelmoraQuerableMetric catalogueMetric(const char *variable)
{
    const VelmoraQuerableMetric *m = findQueryableMetric(QString::fromUtf8(variable));
    return m ? *m : VelmoraQuerableMetric {};
}

inline ValueList textValues(const QStringList &values)
{
    ValueList list;
    for (const QString &v : values)
        list.push_back(Value(v));
    return list;
}

inline QStringList valueTexts(const ValueList &values)
{
    QStringList out;
    for (const Value &v : values)
        out << v.toDisplayString();
    return out;
}

/// A window of a chosen width with the fake suggestions and metrics wired into the services.
class FilterWindowTest : public PickerWindowTest
{
protected:
    void SetUp() override
    {
        // The base class must run first, since the window is used right after it. The window is
        // then made active because a field only reports the keyboard focus inside an active
        // window.
        PickerWindowTest::SetUp();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        source.all = queryableMetricCatalogue();
        source.available = source.all;
        source.initialized = true;
    }
    void TearDown() override
    {
        // Let gated lookups go before the window (and the answers' receivers) go.
        for (const QString &v : gated)
            suggestions->release(v);
        BackgroundWork::instance().drain();
        flush();
        PickerWindowTest::TearDown();
    }

    FilterEditorServices services()
    {
        FilterEditorServices s;
        auto fake = suggestions;
        // The lambda shares ownership of the fake, so a lookup still running on a worker keeps it
        // alive. The metrics source is passed as a plain address into this fixture and has to
        // outlive the editors.
        s.valueSuggestions = [fake](const QString &variable) { return fake->lookup(variable); };
        s.metricsSource = &source;
        return s;
    }
    void gate(const QString &variable)
    {
        suggestions->gate(variable);
        // Remembered so that TearDown can open the gate even if the test stops early; a spare
        // permit does no harm.
        gated << variable;
    }

    /// Types into a kit field as keys, after focusing it.
    static void type(VelmoraDenseTextField *field, const QString &text)
    {
        field->editor()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(field->editor(), text);
        flush();
    }
    static void clearAndType(VelmoraDenseTextField *field, const QString &text)
    {
        field->editor()->setFocus(Qt::OtherFocusReason);
        if (auto *plain = field->plainTextEdit())
            plain->selectAll();
        // Backspace removes the selected text, so an empty new text simply leaves the field empty.
        QTest::keyClick(field->editor(), Qt::Key_Backspace);
        QTest::keyClicks(field->editor(), text);
        flush();
    }
    static void key(VelmoraDenseTextField *field, Qt::Key k)
    {
        QTest::keyClick(field->editor(), k);
        flush();
    }
    /// A press the keyboard repeats while the key is held, or a release alone.
    static void repeat(VelmoraDenseTextField *field, Qt::Key k)
    {
        // The last argument marks the press as an automatic repeat, which QTest::keyClick can't
        // send; it also always adds a release.
        QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(field->editor(), &event);
        flush();
    }
    static void release(VelmoraDenseTextField *field, Qt::Key k)
    {
        QKeyEvent event(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(field->editor(), &event);
        flush();
    }

    std::shared_ptr<FakeValueSuggestions> suggestions = std::make_shared<FakeValueSuggestions>();
    FakeMetricsSource source;
    QStringList gated;
};

} // namespace velmora::test
