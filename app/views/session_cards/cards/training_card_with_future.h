#pragma once

#include "views/session_cards/cards/session_card_services.h"

#include <QWidget>

namespace velmora {

class TrainingSessionCard;

/// The past week's most recent session: loads the sessions from a week ago to tomorrow once,
/// then shows the card of the one with the latest start, with a button that opens its details.
/// The wait, a failure and an empty week each show in a box 100 high.
class TrainingCardWithFuture : public QWidget
{
    Q_OBJECT
public:
    enum class State { loading, failed, empty, loaded };

    explicit TrainingCardWithFuture(SessionCardServices services, QWidget *parent = nullptr);

    State state() const { return m_state; }
    /// The box's text while failed or empty, else empty.
    QString stateText() const { return m_text; }
    TrainingSessionCard *card() const;

Q_SIGNALS:
    void stateChanged(State state);

private:
    void showState(QWidget *content, State state);

    SessionCardServices m_services;
    State m_state = State::loading;
    QString m_text;
    QWidget *m_current = nullptr;
};

} // namespace velmora
