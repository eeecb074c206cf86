#pragma once

#include "stores/training/model/training_session.h"

#include <QWidget>

class QLabel;

namespace velmora {

/// A stored session at a glance: its start date, type, duration, average heart rate and
/// distance, with an optional action at the right end of the title row.
class TrainingSessionCard : public QWidget
{
    Q_OBJECT
public:
    /// The card takes the button over as its child.
    explicit TrainingSessionCard(
        TrainingSession session, QWidget *trailingButton = nullptr, QWidget *parent = nullptr);

    const TrainingSession &session() const { return m_session; }
    QWidget *trailingButton() const { return m_trailing; }
    /// The title row's texts: date and type.
    QString dateText() const;
    QString typeText() const;
    /// The figures as "<label>=<value>", in their order.
    QStringList figureTexts() const { return m_figures; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshDate();

    TrainingSession m_session;
    QWidget *m_trailing = nullptr;
    QLabel *m_date = nullptr;
    QLabel *m_type = nullptr;
    QStringList m_figures;
};

} // namespace velmora
