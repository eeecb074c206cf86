#pragma once

#include "views/athlete_settings/athlete/zone_notifiers.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace velmora {

class KitTextInput;
class VelmoraOutlinedIconButton;

/// One zone row of a compact sheet: the name typed in place, the two bounds picked in number
/// pickers. Swiping it from right to left removes it.
class ZoneInputRow : public QWidget
{
    Q_OBJECT

public:
    ZoneInputRow(ZoneNotifierBase *notifier, int index, ZoneInputType inputType,
        std::optional<QString> unit, int maxValue, std::function<void()> onRemove,
        QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QLabel *lowerLabel() const { return m_lower; }
    QLabel *upperLabel() const { return m_upper; }
    /// Opens the picker of the lower (column 1) or upper (column 2) bound.
    void showValuePicker(int column);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showBounds();

    QPointer<ZoneNotifierBase> m_notifier;
    int m_index;
    ZoneInputType m_inputType;
    std::optional<QString> m_unit;
    int m_maxValue;
    std::function<void()> m_onRemove;
    QWidget *m_content;
    QLineEdit *m_name;
    QLabel *m_lower;
    QLabel *m_upper;
    std::optional<QPoint> m_pressAt;
    int m_swipePx = 0;
};

/// The shared frame of the three compact editors: headings, the optional value line, the rows
/// (rebuilt on every announcement of the notifier) and the add button.
class ZonesMobileEditorBase : public QWidget
{
    Q_OBJECT

public:
    QWidget *rowsBox() const { return m_rowsBox; }
    VelmoraOutlinedIconButton *calculateButton() const { return m_calculate; }
    KitTextInput *valueField() const { return m_value; }

protected:
    struct Setup
    {
        QString heading;
        QString valueLabel; // empty: no value line
        QString zonesHeading;
        QString explanation;
        QString addLabel;
        ZoneInputType inputType = ZoneInputType::integer;
        std::optional<QString> unit;
        int maxValue = 1000;
    };
    ZonesMobileEditorBase(ZoneNotifierBase *notifier, Setup setup, QWidget *parent);
    /// The value field's text and the calculation, for the editors that have them.
    virtual QString valueText() const { return {}; }
    virtual void setValueText(const QString &) { }
    virtual bool canCalculate() const { return false; }
    virtual VoidResult calculate() { return {}; }
    void build();

private:
    void rebuildRows();
    void refreshCalculate();

    QPointer<ZoneNotifierBase> m_notifier;
    Setup m_setup;
    KitTextInput *m_value = nullptr;
    VelmoraOutlinedIconButton *m_calculate = nullptr;
    QWidget *m_rowsBox = nullptr;
    QVBoxLayout *m_rows = nullptr;
};

class HeartRateZonesMobileEditor : public ZonesMobileEditorBase
{
    Q_OBJECT

public:
    HeartRateZonesMobileEditor(HeartRateZoneNotifier *notifier, QWidget *parent = nullptr);

protected:
    QString valueText() const override;
    void setValueText(const QString &text) override;
    bool canCalculate() const override;
    VoidResult calculate() override;

private:
    QPointer<HeartRateZoneNotifier> m_heartRate;
};

class PowerZonesMobileEditor : public ZonesMobileEditorBase
{
    Q_OBJECT

public:
    PowerZonesMobileEditor(PowerZoneNotifier *notifier, QWidget *parent = nullptr);

protected:
    QString valueText() const override;
    void setValueText(const QString &text) override;
    bool canCalculate() const override;
    VoidResult calculate() override;

private:
    QPointer<PowerZoneNotifier> m_power;
};

class PaceZonesMobileEditor : public ZonesMobileEditorBase
{
    Q_OBJECT

public:
    PaceZonesMobileEditor(PaceZoneNotifier *notifier, QWidget *parent = nullptr);
};

} // namespace velmora
