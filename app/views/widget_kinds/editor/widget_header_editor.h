#pragma once

#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QWidget>

#include <functional>

class QPropertyAnimation;

namespace velmora {

class VelmoraCheckbox;
class VelmoraTextFieldWithSave;

/// The "Header" block every widget editor starts with: the title (shown while the tile shows
/// it) and whether the tile shows it. Each change hands the whole edited document on.
class WidgetHeaderEditor : public QWidget
{
    Q_OBJECT
public:
    WidgetHeaderEditor(VelmoraWidgetSpecV2 widget,
        std::function<void(const VelmoraWidgetSpecV2 &)> onChanged, QWidget *parent = nullptr);

    /// A new document from the owner; the title field follows it when it is another one.
    void setWidget(const VelmoraWidgetSpecV2 &widget);
    bool isTitleFieldShown() const { return m_showTitleField; }
    VelmoraTextFieldWithSave *titleField() const { return m_title; }
    VelmoraCheckbox *showTitleBox() const { return m_showTitle; }

private:
    void saveTitle(const QString &text);
    void saveHideHeader(bool hide);
    void showTitleField(bool show, bool animate);

    VelmoraWidgetSpecV2 m_widget;
    std::function<void(const VelmoraWidgetSpecV2 &)> m_onChanged;
    bool m_showTitleField;
    QWidget *m_titleBox;
    VelmoraTextFieldWithSave *m_title;
    VelmoraCheckbox *m_showTitle;
    QPropertyAnimation *m_animation;
};

} // namespace velmora
