#pragma once

#include "kit/ui_kit/input/input_filters.h"
#include "kit/ui_kit/input/text_field_geometry.h"

#include <QFont>
#include <QRect>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QStackedLayout;

namespace velmora {

class KitFormFollower;
class VelmoraIconButton;
class VelmoraDenseTextField;

/// How a field is set up; fields read what applies to their kind.
struct TextInputOptions
{
    QString label;
    QString hint;
    QString errorText;
    std::vector<TextInputFilter> filters;
    std::function<void(const QString &)> onChanged;
    std::function<void(const QString &)> onSubmitted;
    bool autofocus = false;
    bool enabled = true;
    bool obscured = false;
    std::optional<int> minLines;
    std::optional<int> maxLines;
    /// Dense field: a width (absent or infinite: the available width).
    std::optional<double> width;
    /// Dense field with a width: that width is the most it takes; a narrower place narrows it.
    bool widthIsMaximum = false;
    std::optional<int> heightPx;
    /// Multi-line fields: Enter submits instead of adding a line.
    bool enterSubmits = false;
};

/// The kit's outlined (or, for dates, underlined) text input over one editor: label, hint, error
/// text and sizes by the window's width class.
class KitTextInput : public QWidget
{
    Q_OBJECT
public:
    KitTextInput(TextInputKind kind, TextInputOptions options, QWidget *parent = nullptr);

    QString text() const;
    /// Replaces the text; filters do not apply and no change is reported.
    void setText(const QString &text);
    void setErrorText(const QString &text);
    QString errorText() const { return m_options.errorText; }
    /// Where the error text is drawn, under the frame, wrapped to the field's width, and its
    /// font.
    QRect errorTextRect() const;
    static QFont errorTextFont()
    {
        QFont font(QStringLiteral("Inter"));
        font.setPixelSize(11);
        return font;
    }
    QString label() const { return m_options.label; }
    QString hint() const { return m_options.hint; }
    /// The hint as the focused empty field shows it: cut with an ellipsis to the editor's width.
    QString shownHint() const;
    /// Where the label sits once it floats onto the top border (focused or filled), and its
    /// font floating or inside the field.
    QRectF floatingLabelRect() const;
    QFont labelFont(bool floating) const;
    /// The outlined box, under the room kept for the floating label and over the error text.
    QRect frameRect() const;
    bool isMultiLine() const { return m_plain != nullptr; }
    bool isNarrowForm() const;
    TextInputKind kind() const { return m_kind; }
    TextInputMetrics metrics() const;
    /// The editor that takes the focus and the keys.
    QWidget *editor() const;
    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *plainTextEdit() const { return m_plain; }
    /// Inserts a line break at the caret (replacing the selection) and keeps the focus.
    void insertLineBreak();
    /// A tap elsewhere leaves this field (every field but the multi-line dense one).
    bool leavesOnTapOutside() const;
    QColor currentBorderColor() const;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void reform();
    void placeEditor();
    void updatePlaceholder();
    void onEdited();
    void applyGeometry();
    /// The height under the frame that the error text takes at the width: one line or more.
    int errorBandHeight(int width) const;
    int labelInset() const;
    /// The width the hint has on the editor's one line.
    int hintRoom() const;

    TextInputKind m_kind;
    TextInputOptions m_options;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_plain = nullptr;
    QString m_lastText;
    bool m_filtering = false;
    int m_errorBand = 0;
    /// The line shows the start of a text put in, its cursor parked there until the user comes.
    bool m_startShown = false;
    KitFormFollower *m_follower = nullptr;
};

/// Full-width form field.
class VelmoraTextField : public KitTextInput
{
    Q_OBJECT
public:
    explicit VelmoraTextField(TextInputOptions options = {}, QWidget *parent = nullptr)
        : KitTextInput(TextInputKind::textField, std::move(options), parent)
    {
    }
};

/// The compact field, the most used input; always enabled.
class VelmoraDenseTextField : public KitTextInput
{
    Q_OBJECT
public:
    explicit VelmoraDenseTextField(TextInputOptions options = {}, QWidget *parent = nullptr);
};

/// Date entry: digits and separators only, at most 20 characters, hint "dd/mm/yyyy". It does
/// not read the date; its owner does.
class VelmoraDateTextField : public KitTextInput
{
    Q_OBJECT
public:
    explicit VelmoraDateTextField(TextInputOptions options = {}, QWidget *parent = nullptr);
};

enum class VelmoraTextFieldType { text, number };

/// A text or number setting with its own "Save" button, offered while the text differs from the
/// stored value.
class VelmoraTextFieldWithSave : public QWidget
{
    Q_OBJECT
public:
    VelmoraTextFieldWithSave(const QString &initialValue,
        std::function<void(const QString &)> onSave, const QString &label = {},
        const QString &hint = {}, VelmoraTextFieldType type = VelmoraTextFieldType::text,
        std::optional<int> minLines = std::nullopt, bool submitSaves = true,
        QWidget *parent = nullptr);

    /// A new stored value from the owner: a different one replaces the text and drops an edit.
    void setInitialValue(const QString &value);
    QString text() const;
    bool isChanged() const { return m_changed; }
    /// Saves an edit not saved yet, as "Save" would; nothing when the text is unchanged.
    void savePending();
    /// Also saves an edit when the focus leaves the field (a title typed and left is kept).
    void setSavesOnFocusLeave(bool saves);
    VelmoraDenseTextField *field() const { return m_field; }
    VelmoraIconButton *saveButton() const { return m_save; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onTextChanged();
    void save();
    void submit();

    QString m_initial;
    std::function<void(const QString &)> m_onSave;
    std::optional<int> m_minLines;
    bool m_submitSaves;
    bool m_changed = false;
    bool m_savesOnFocusLeave = false;
    VelmoraDenseTextField *m_field;
    VelmoraIconButton *m_save;
};

/// A name shown as text until the user edits it; edit mode ends only by saving.
class VelmoraSaveableTextField : public QWidget
{
    Q_OBJECT
public:
    VelmoraSaveableTextField(const QString &initialValue,
        std::function<void(const QString &)> onSave, std::optional<double> width = std::nullopt,
        QWidget *parent = nullptr);

    bool isEditing() const { return m_editing; }
    QString currentValue() const { return m_currentValue; }
    /// The shown text: the value, or "Use custom name" when it is empty.
    QString shownText() const;
    void toggleEditMode();
    void saveChanges();
    VelmoraDenseTextField *field() const { return m_field; }
    VelmoraIconButton *editButton() const { return m_editButton; }
    VelmoraIconButton *saveButton() const { return m_saveButton; }
    QWidget *displayBox() const { return m_display; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncDisplay();

    QString m_currentValue;
    std::function<void(const QString &)> m_onSave;
    bool m_editing = false;
    bool m_hovered = false;
    QStackedLayout *m_stack;
    QWidget *m_display;
    QWidget *m_displayValue;
    QWidget *m_editIcon;
    VelmoraIconButton *m_editButton;
    QWidget *m_editor;
    VelmoraDenseTextField *m_field;
    VelmoraIconButton *m_saveButton;
    KitFormFollower *m_follower = nullptr;
};

} // namespace velmora
