#pragma once

#include "models/tags/tag_rows.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QGraphicsOpacityEffect;
class QLineEdit;
class QVariantAnimation;

namespace velmora {

class TagController;
class VelmoraIconButton;

/// The floating list of matching tag types under a tag input; it lives in the window's top
/// layer and never takes the focus.
class TagSuggestionPanel : public QWidget
{
    Q_OBJECT
public:
    TagSuggestionPanel(const std::vector<AbstractTag> &suggestions,
        std::function<void(const QString &)> onChosen, QWidget *window);
    /// The chips in order.
    std::vector<QWidget *> chips() const { return m_chips; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void(const QString &)> m_onChosen;
    std::vector<QWidget *> m_chips;
};

/// A button that opens into a small field for a tag's name, with the matching tag types as
/// suggestions. It hands the trimmed name to its owner and stores nothing itself.
class TagInputField : public QWidget
{
    Q_OBJECT
public:
    TagInputField(TagController *controller, std::function<void(const QString &)> onTagAdded,
        double expandedWidth, std::optional<char32_t> icon = std::nullopt,
        QWidget *parent = nullptr);
    ~TagInputField() override;

    bool isExpanded() const { return m_expanded; }
    bool isShowingSuggestions() const { return m_panel != nullptr; }
    const std::vector<AbstractTag> &suggestions() const { return m_suggestions; }
    TagSuggestionPanel *suggestionPanel() const { return m_panel; }
    /// The open field's parts; built when first opened or asked for.
    QLineEdit *lineEdit() const;
    VelmoraIconButton *addButton() const { return m_addButton; }
    VelmoraIconButton *saveButton() const;
    VelmoraIconButton *cancelButton() const;
    /// Whether the open field's parts exist yet.
    bool hasOpenParts() const { return m_field != nullptr; }
    QVariantAnimation *animation() const { return m_animation; }
    double buttonSize() const;
    /// The text field's current width.
    double fieldWidth() const;

    void expand();
    void collapse();
    void submit();
    void selectSuggestion(const QString &name);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onTextChanged();
    void showSuggestions();
    void hideSuggestions();
    void applyGeometry();
    void buildOpenParts() const;
    double progress() const;

    QPointer<TagController> m_controller;
    std::function<void(const QString &)> m_onTagAdded;
    double m_expandedWidth;
    bool m_expanded = false;
    std::vector<AbstractTag> m_suggestions;
    QVariantAnimation *m_animation;
    // Hidden while closed: built on first use, as most fields are never opened.
    mutable QLineEdit *m_field = nullptr;
    mutable VelmoraIconButton *m_saveButton = nullptr;
    mutable VelmoraIconButton *m_cancelButton = nullptr;
    VelmoraIconButton *m_addButton;
    mutable QGraphicsOpacityEffect *m_fieldFade = nullptr;
    mutable QGraphicsOpacityEffect *m_saveFade = nullptr;
    mutable QGraphicsOpacityEffect *m_cancelFade = nullptr;
    QPointer<TagSuggestionPanel> m_panel;
};

} // namespace velmora
