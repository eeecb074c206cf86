#pragma once

#include "core/foundation/types/value.h"
#include "features/sleep/domain/models/sleep.h"
#include "views/sleep/widgets/sleep_view_services.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace velmora {

/// One night's key numbers, each beside the user's 28-day average, and a button that opens the
/// night full screen.
class SleepCard : public QWidget
{
    Q_OBJECT
public:
    enum class State { loading, failed, loaded };
    static inline const QStringList kAverageKeys {QStringLiteral("hr_average"),
        QStringLiteral("hrv_average"), QStringLiteral("breathing_average"),
        QStringLiteral("sleep_score")};

    SleepCard(Sleep sleep, SleepViewServices services, QWidget *parent = nullptr);

    State state() const { return m_state; }
    /// The first line's texts: date, duration, provider.
    QStringList headerTexts() const { return m_header; }
    /// The averages line: "Loading...", "Error loading data", or "<label>=<value>|<average>" each.
    QStringList averageTexts() const { return m_averages; }
    /// What the open button does (tests press it).
    void openFullScreen();

Q_SIGNALS:
    void stateChanged(State state);

private:
    void showAverages(const std::optional<ValueMap> &averages);

    Sleep m_sleep;
    SleepViewServices m_services;
    State m_state = State::loading;
    QStringList m_header;
    QStringList m_averages;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_line = nullptr;
};

/// Last night's card: looks up the current date's nights of every source (latest end first)
/// and shows the first; a failure, the wait and an empty date each in a box 100 high.
class SleepCardWithFuture : public QWidget
{
    Q_OBJECT
public:
    enum class State { loading, failed, empty, loaded };

    explicit SleepCardWithFuture(SleepViewServices services, QWidget *parent = nullptr);

    State state() const { return m_state; }
    SleepCard *card() const;
    QString stateText() const { return m_text; }

Q_SIGNALS:
    void stateChanged(State state);

private:
    void showState(QWidget *content, State state);

    SleepViewServices m_services;
    State m_state = State::loading;
    QString m_text;
    QWidget *m_current = nullptr;
};

} // namespace velmora
