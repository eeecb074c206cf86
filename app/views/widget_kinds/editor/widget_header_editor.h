#pragma once

#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QWidget>

#include <functional>

class QPropertyAnimation;

namespace velmora {

class VelmoraCheckbox;
class VelmoraTextFieldWithSave;

/// One edit of a widget document. The owner applies it to its own current document, so that a
/// block keeping a copy of the document never brings back fields edited elsewhere since.
using WidgetEdit = std::function<VelmoraWidgetSpecV2(const VelmoraWidgetSpecV2 &)>;

/// The "Header" block every widget editor starts with: the title (shown while the tile shows
/// it) and whether the tile shows it. Each change hands its edit to the owner.
class WidgetHeaderEditor : public QWidget
{
    Q_OBJECT
public:
    WidgetHeaderEditor(VelmoraWidgetSpecV2 widget, std::function<void(const WidgetEdit &)> onEdit,
        QWidget *parent = nullptr);

    /// A new document from the owner; the title field follows it when it is another one.
    void setWidget(const VelmoraWidgetSpecV2 &widget);
    bool isTitleFieldShown() const { return m_showTitleField; }
    VelmoraTextFieldWithSave *titleField() const { return m_title; }
    VelmoraCheckbox *showTitleBox() const { return m_showTitle; }

private:
    void saveTitle(const QString &text);
    void saveHideHeader(bool hide);
    void showTitleField(bool show, bool animate);

    VelmoraWidgetSpecV2 m_widget; // what the fields show
    std::function<void(const WidgetEdit &)> m_onEdit;
    bool m_showTitleField;
    QWidget *m_titleBox;
    VelmoraTextFieldWithSave *m_title;
    VelmoraCheckbox *m_showTitle;
    QPropertyAnimation *m_animation;
};

} // namespace velmora
