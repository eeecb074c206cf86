#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QListWidget;

namespace velmora {

class CustomMetricsNotifier;
class KitTextInput;

/// The expression field of a calculation metric: catalogue variables drawn in their domain's
/// colour, and metric names offered under the field while the user types. The expression is
/// not checked here.
class CustomMetricTextInput : public QWidget
{
    Q_OBJECT
public:
    CustomMetricTextInput(const QString &initialText,
        std::function<void(const QString &)> onChanged, std::optional<QString> errorMessage,
        std::shared_ptr<CustomMetricsNotifier> metrics, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setErrorMessage(const std::optional<QString> &message);
    KitTextInput *field() const { return m_field; }
    QListWidget *suggestionList() const { return m_list; }
    QStringList currentSuggestions() const { return m_suggestions; }
    /// The suggestions for a whole text of the field.
    QStringList suggestionsFor(const QString &text) const;
    void chooseSuggestion(const QString &suggestion);

    static const QStringList &catalogueVariables();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textEdited();
    void showSuggestions();
    QStringList customNames() const;

    KitTextInput *m_field;
    QListWidget *m_list;
    std::function<void(const QString &)> m_onChanged;
    std::shared_ptr<CustomMetricsNotifier> m_metrics;
    QStringList m_customNames;
    QStringList m_suggestions;
    bool m_settingText = false;
};

} // namespace velmora
