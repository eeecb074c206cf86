#pragma once

#include <QString>
#include <QWidget>

#include <QPointer>

#include <functional>

class QLabel;

namespace velmora {

class IntervalsIntegrationInfoController;
class KitTextInput;
class VelmoraButton;

/// The body of the credentials dialog: the two fields, the last validation message and the
/// actions. "Connect" gives way to a small busy ring while a check runs.
class IntervalsCredentialsDialogContent : public QWidget
{
    Q_OBJECT
public:
    IntervalsCredentialsDialogContent(IntervalsIntegrationInfoController &controller,
        const QString &description, std::function<void(bool connected)> close,
        QWidget *parent = nullptr);

    KitTextInput *athleteIdField() const { return m_athleteId; }
    KitTextInput *apiKeyField() const { return m_apiKey; }
    QLabel *errorLabel() const { return m_error; }
    VelmoraButton *connectButton() const { return m_connect; }
    /// What "Connect" does: the trimmed values to the controller, closing on success.
    void connect();

private:
    void sync();

    QPointer<IntervalsIntegrationInfoController> m_controller;
    std::function<void(bool)> m_close;
    KitTextInput *m_athleteId;
    KitTextInput *m_apiKey;
    QLabel *m_error;
    VelmoraButton *m_connect;
    QWidget *m_busy;
};

/// Opens the credentials dialog over the context's window; done runs once when it has closed. An
/// empty title or description stands for the dialog's own, in the language shown.
void showIntervalsCredentialsDialog(QWidget *context,
    IntervalsIntegrationInfoController &controller, const QString &title = {},
    const QString &description = {}, std::function<void()> done = {});

} // namespace velmora
