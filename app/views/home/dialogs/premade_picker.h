#pragma once

#include "features/dashboards/dashboard/screens/templates/premade_dashboards.h"

#include <QWidget>

#include <optional>

class QButtonGroup;
class QLabel;
class QVBoxLayout;

namespace velmora {

template<typename T> class VelmoraDropdownButton;

/// The texts of the dashboard dialogs in English or Finnish ("fi").
QString dashboardDialogText(const char *key, const QString &language);
/// "No widgets", "1 widget", "<n> widgets" (Finnish "Ei widgettejä", "1 widget", "<n> widgettiä").
QString premadeWidgetCount(size_t count, const QString &language);

/// The "Pre-made" tab: two integration choices and the premade dashboards built for them, as
/// rows with radio buttons. The list is built again on every change; only the index is kept.
class PremadeDashboardPicker : public QWidget
{
    Q_OBJECT
public:
    PremadeDashboardPicker(const QString &language, bool narrow, QWidget *parent = nullptr);

    std::optional<int> selectedIndex() const { return m_selected; }
    void select(int index);
    QString trainingIntegration() const { return m_training; }
    QString recoveryIntegration() const { return m_recovery; }
    void setTrainingIntegration(const QString &key);
    void setRecoveryIntegration(const QString &key);
    /// Shown in red above the list; empty hides it.
    void setError(const QString &text);
    QString errorText() const;
    /// The selected premade dashboard built afresh (new ids): its display name and widgets.
    std::optional<PremadeDashboard> build() const;
    QStringList rowTitles() const;
    QStringList rowSubtitles() const;

Q_SIGNALS:
    void selectionChanged();

private:
    void rebuildRows();

    QString m_language;
    QString m_training = QStringLiteral("polar");
    QString m_recovery = QStringLiteral("oura");
    std::optional<int> m_selected;
    VelmoraDropdownButton<QString> *m_trainingBox;
    VelmoraDropdownButton<QString> *m_recoveryBox;
    QLabel *m_error;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
    QButtonGroup *m_group = nullptr;
    QStringList m_titles;
    QStringList m_subtitles;
};

/// The window's language code ("en" unless the shell set one).
QString homeLanguageOf(const QWidget *widget);

} // namespace velmora
