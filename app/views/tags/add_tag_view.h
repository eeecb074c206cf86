// The tag screens: the assign-tag dialog, the tag type editor and list, the similar-sessions
// flow, over the tag store, the session queries and the query-building controls.
#pragma once

#include "models/tags/tag_rows.h"
#include "views/tags/tag_screen_rules.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace velmora {

class HsvColorPicker;
class VelmoraButton;
class VelmoraTextButton;
class VelmoraTextField;

/// A filled circle in a tag type's colour; grey when the text cannot be read.
class TagColorContainer : public QWidget
{
    Q_OBJECT
public:
    explicit TagColorContainer(
        const QString &colorText, int sizePx = 24, QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    int m_size;
};

/// The form of one tag type, to create one (no tag) or edit one. Saving runs off the
/// interface thread; a refused or failed save keeps the form open with its text.
class AddTagView : public QWidget
{
    Q_OBJECT
public:
    AddTagView(TagScreenServices services, std::function<void()> onDone,
        std::optional<AbstractTag> tag = std::nullopt, std::function<void()> onSaved = {},
        QWidget *parent = nullptr);

    bool isEditing() const { return m_tag.has_value(); }
    bool isSaving() const { return m_saving; }
    QString errorMessage() const { return m_error; }
    QColor selectedColor() const { return m_color; }
    void setSelectedColor(const QColor &color);
    VelmoraTextField *nameField() const { return m_name; }
    HsvColorPicker *colorPicker() const { return m_picker; }

    /// The save button's action.
    void save();
    /// How the saved colour is written; the "#" form when not set.
    void setColorText(std::function<QString(QRgb)> colorText)
    {
        m_colorText = std::move(colorText);
    }

Q_SIGNALS:
    void savingChanged(bool saving);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setError(const QString &text);
    void setSaving(bool saving);

    TagScreenServices m_services;
    std::function<void()> m_onDone, m_onSaved;
    std::optional<AbstractTag> m_tag;
    std::function<QString(QRgb)> m_colorText;
    QColor m_color;
    QString m_error;
    bool m_saving = false;
    bool m_focused = false;
    VelmoraTextField *m_name;
    HsvColorPicker *m_picker;
    VelmoraButton *m_saveButton;
};

} // namespace velmora
