#pragma once

#include "stores/training/models/threshold_line.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace velmora {

class GraphSettingsNotifier;
class KitTextInput;
class VelmoraButtonBase;
template<typename T> class VelmoraDropdownButton;

/// The add or edit form of one threshold line. Invalid input shows its message under the
/// field and keeps the form open; a valid submit hands the line to onSubmit.
class ThresholdLineDialog : public QWidget
{
    Q_OBJECT
public:
    ThresholdLineDialog(std::optional<ThresholdLine> existing, QStringList metrics,
        std::function<void(std::optional<ThresholdLine>)> onDone, QWidget *parent = nullptr);

    QString title() const;
    QString variable() const { return m_variable; }
    void setVariable(const QString &variable);
    void setLabelText(const QString &text);
    void setValueText(const QString &text);
    QString labelText() const;
    QString valueText() const;
    QString labelError() const { return m_labelError; }
    QString valueError() const { return m_valueError; }
    uint32_t color() const { return m_color; }
    void setColor(uint32_t color);
    LineStyle lineStyle() const { return m_style; }
    void setLineStyle(LineStyle style);
    /// Preset labels shown for the chosen variable.
    QStringList presetLabels() const;
    void applyPreset(const QString &label);
    /// Validates; a valid form closes with its line.
    void submit();
    void cancel();

    static inline const QString kObjectName = QStringLiteral("threshold_line_dialog");

private:
    void rebuildPresets();
    void rebuildChoices();
    void showErrors();

    std::optional<ThresholdLine> m_existing;
    QStringList m_metrics;
    std::function<void(std::optional<ThresholdLine>)> m_onDone;
    QString m_variable;
    uint32_t m_color;
    LineStyle m_style;
    QString m_labelError;
    QString m_valueError;
    KitTextInput *m_label = nullptr;
    KitTextInput *m_value = nullptr;
    VelmoraDropdownButton<QString> *m_variableSelect = nullptr;
    QWidget *m_colors = nullptr;
    QWidget *m_styles = nullptr;
    QWidget *m_presets = nullptr;
    QVBoxLayout *m_presetLayout = nullptr;
    bool m_done = false;
};

/// The threshold lines of a session view: a switch for showing them, the list with edit and
/// delete, adding and clearing. Rebuilds on every change of the notifier.
class ThresholdLinesPanel : public QWidget
{
    Q_OBJECT
public:
    ThresholdLinesPanel(GraphSettingsNotifier *notifier, QStringList metrics,
        std::function<void()> onClose, QWidget *parent = nullptr);

    void add();
    void edit(const ThresholdLine &line);
    void confirmDelete(const ThresholdLine &line);
    void confirmClearAll();
    /// Tile texts, for the tests: "<label>|<metric name>|Value: <value>".
    QStringList tileTexts() const;
    bool showsEmptyState() const { return m_empty; }

    static inline const QString kObjectName = QStringLiteral("threshold_lines_panel");

private:
    void rebuild();

    GraphSettingsNotifier *m_notifier;
    QStringList m_metrics;
    std::function<void()> m_onClose;
    QVBoxLayout *m_list = nullptr;
    QWidget *m_body = nullptr;
    QStringList m_tileTexts;
    bool m_empty = true;
};

/// The add dialog; done gets the new line, or none when cancelled or dismissed.
void showAddThresholdLineDialog(const QStringList &metrics, QWidget *context,
    std::function<void(std::optional<ThresholdLine>)> done);
void showEditThresholdLineDialog(const QStringList &metrics, QWidget *context,
    const ThresholdLine &line, std::function<void(std::optional<ThresholdLine>)> done);
/// The panel in a bottom sheet; done runs when it closes.
void showThresholdLinesPanel(const QStringList &metrics, QWidget *context,
    GraphSettingsNotifier *notifier, std::function<void()> done = {});

} // namespace velmora
