#pragma once

#include "kit/graph_editors/metric_list/graph_editor_widgets.h"
#include "models/widget_models/graph_limit.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace velmora {

class KitFormFollower;
class VelmoraDenseTextField;

using LimitsChanged = std::function<void(const std::vector<GraphLimit> &)>;

/// The value edits of existing limits: each limit debounces its own edits, so an edit in one row
/// is never dropped for an edit in another; what still waits when the editor goes is delivered
/// then, in one list.
class LimitValueEdits
{
public:
    explicit LimitValueEdits(TimerFactory timers) : m_timers(std::move(timers)) { }
    /// Waits 500 ms after the last text of that limit, then calls apply with the limit's id.
    void edit(
        const QString &limitId, const QString &text, std::function<void(const QString &)> apply);
    /// The text still waiting for a limit, if any.
    std::optional<QString> pendingText(const QString &limitId) const;
    bool hasPending() const;
    /// The waiting text of a limit, taken out.
    std::optional<QString> take(const QString &limitId);
    /// Every waiting edit applied to the list (parsed; ones of gone limits and unreadable texts
    /// dropped), the edits cleared; none when nothing changed.
    std::optional<std::vector<GraphLimit>> takeAll(const std::vector<GraphLimit> &limits);
    void forget(const QString &limitId);

private:
    TimerFactory m_timers;
    std::map<QString, std::unique_ptr<Debouncer>> m_debouncers;
    std::map<QString, QString> m_texts;
};

/// The "add" part of a limit editor: the value typed, the type and colour chosen for the next
/// limit, and "Required" after an add without a value.
struct NewLimitDraft
{
    QString value;
    LimitType type = LimitType::lessThan;
    QColor color = QColor::fromRgba(kNewLimitColorArgb);
    QString error;

    /// Takes the text; true when this cleared "Required".
    bool setValue(const QString &text);
    /// The next limit, with the draft reset to the less-than type and `colorAfter`; none with
    /// "Required" set for an empty value, or for a value that does not read as a number.
    std::optional<GraphLimit> take(QColor colorAfter);
};

/// The limits ("visualizations") of one graph variable. It owns none: every change goes to
/// the host as a whole new list and the host hands the list back with setLimits. Below 850 px
/// it is one button that opens the same editing in a bottom sheet.
class GraphLimitEditor : public QWidget
{
    Q_OBJECT
public:
    GraphLimitEditor(std::vector<GraphLimit> limits, LimitsChanged onLimitsChanged,
        GraphEditorServices services, QWidget *parent = nullptr);
    ~GraphLimitEditor() override;

    void setLimits(std::vector<GraphLimit> limits);
    const std::vector<GraphLimit> &limits() const { return m_limits; }

    QString newValueText() const { return m_draft.value; }
    LimitType newType() const { return m_draft.type; }
    QColor newColor() const { return m_draft.color; }
    QString errorText() const { return m_draft.error; }
    bool isNarrowForm() const;
    bool hasPendingValueEdits() const { return m_edits.hasPending(); }
    std::optional<GraphLimit> limitBeingEdited() const { return m_beingEdited; }

    // What the controls do.
    void setNewValueText(const QString &text);
    void setNewType(LimitType type);
    void setNewColor(const QColor &color);
    void addLimit();
    void updateLimitValue(size_t position, const QString &text);
    void updateLimitType(size_t position, LimitType type);
    void removeLimit(size_t position);
    /// A pick in an existing limit's colour dialog.
    void holdColor(size_t position, const QColor &color);
    void saveLimitBeingEdited();
    void dropLimitBeingEdited();
    void openNewLimitColorDialog();
    void openLimitColorDialog(size_t position);
    void openEditDialog(size_t position);
    void showMobileBottomSheet();

    /// Wide form: the value fields of the rows, in list order, and the new value field.
    std::vector<VelmoraDenseTextField *> rowValueFields() const;
    VelmoraDenseTextField *newValueField() const { return m_newField; }

private:
    void rebuild();
    void buildWide(QVBoxLayout *into);
    QWidget *buildSheetContent(QWidget *parent);
    void refreshSheet();
    void applyValue(const QString &limitId);
    void emitLimits(const std::vector<GraphLimit> &limits);

    std::vector<GraphLimit> m_limits;
    LimitsChanged m_onLimitsChanged;
    GraphEditorServices m_services;
    NewLimitDraft m_draft;
    std::optional<GraphLimit> m_beingEdited;
    LimitValueEdits m_edits;
    bool m_closing = false;
    QVBoxLayout *m_column;
    QWidget *m_content = nullptr;
    VelmoraDenseTextField *m_newField = nullptr;
    std::vector<std::pair<QString, VelmoraDenseTextField *>> m_rowFields;
    QPointer<QWidget> m_sheetHost;
    KitFormFollower *m_follower = nullptr;
};

/// The limits in the form style of the mobile metric editor: one row per limit that opens an
/// inline editor, colours applied as they are picked, and the "Add New Visualization" section.
class GraphLimitEditorMobile : public QWidget
{
    Q_OBJECT
public:
    GraphLimitEditorMobile(std::vector<GraphLimit> limits, LimitsChanged onLimitsChanged,
        GraphEditorServices services, QWidget *parent = nullptr);
    ~GraphLimitEditorMobile() override;

    void setLimits(std::vector<GraphLimit> limits);
    const std::vector<GraphLimit> &limits() const { return m_limits; }

    QString newValueText() const { return m_draft.value; }
    LimitType newType() const { return m_draft.type; }
    QColor newColor() const { return m_draft.color; }
    QString errorText() const { return m_draft.error; }
    std::optional<QString> openLimitId() const { return m_openId; }
    /// The text kept for a limit whose row has been opened.
    std::optional<QString> rowText(const QString &limitId) const;
    bool hasPendingValueEdits() const { return m_edits.hasPending(); }

    void setNewValueText(const QString &text);
    void setNewType(LimitType type);
    void setNewColor(const QColor &color);
    void addLimit();
    void toggleRow(size_t position);
    void updateLimitValue(size_t position, const QString &text);
    void updateLimitType(size_t position, LimitType type);
    void updateLimitColor(size_t position, const QColor &color);
    void removeLimit(size_t position);
    void openNewLimitColorDialog();
    void openLimitColorDialog(size_t position);

    VelmoraDenseTextField *openRowValueField() const { return m_openField; }
    VelmoraDenseTextField *newValueField() const { return m_newField; }

private:
    void rebuild();
    void applyValue(const QString &limitId);
    void emitLimits(const std::vector<GraphLimit> &limits);

    std::vector<GraphLimit> m_limits;
    LimitsChanged m_onLimitsChanged;
    GraphEditorServices m_services;
    NewLimitDraft m_draft;
    std::optional<QString> m_openId;
    std::map<QString, QString> m_rowTexts;
    LimitValueEdits m_edits;
    bool m_closing = false;
    QVBoxLayout *m_column;
    VelmoraDenseTextField *m_newField = nullptr;
    VelmoraDenseTextField *m_openField = nullptr;
};

} // namespace velmora
