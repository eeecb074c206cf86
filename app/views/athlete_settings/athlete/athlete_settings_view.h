#pragma once

#include "views/athlete_settings/controllers/athlete_settings_controller.h"

#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QAbstractButton;
class QVBoxLayout;

namespace velmora {

class KitTextInput;
class VelmoraOutlinedIconButton;
class VelmoraPlatformCard;

/// The wide-window athlete profile editor: one card with the heart-rate, power, unit, pace and
/// threshold sections of the controller it shows. Starts a load when built; shows at once.
class AthleteSettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit AthleteSettingsView(
        std::shared_ptr<AthleteSettingsController> controller, QWidget *parent = nullptr);

    AthleteSettingsController *controller() const { return m_controller.get(); }

protected:
    void changeEvent(QEvent *event) override;

private:
    using ZoneKind = AthleteSettingsController::ZoneKind;

    QWidget *buildContent();
    QWidget *zoneSection(ZoneKind kind, QVBoxLayout *&rowsLayout);
    void fillFields();
    /// After a change of language: the decimal fields as the controller now writes them.
    void showDecimalMarks();
    void refresh();
    void rebuildRows(ZoneKind kind);
    QAbstractButton *unitSegment(SpeedUnit unit) const;
    void showUnit();
    /// The unit segments' colours from the theme the view has now.
    void styleUnitSegments();

    std::shared_ptr<AthleteSettingsController> m_controller;
    VelmoraPlatformCard *m_card = nullptr;
    KitTextInput *m_maxHeartRate = nullptr;
    KitTextInput *m_ftp = nullptr;
    KitTextInput *m_weight = nullptr;
    KitTextInput *m_ftpa = nullptr;
    KitTextInput *m_lthr = nullptr;
    KitTextInput *m_vo2max = nullptr;
    VelmoraOutlinedIconButton *m_calculate = nullptr;
    VelmoraOutlinedIconButton *m_calculatePower = nullptr;
    QAbstractButton *m_kmSegment = nullptr;
    QAbstractButton *m_miSegment = nullptr;
    QWidget *m_unitSegments = nullptr;
    std::array<QVBoxLayout *, 3> m_rowLayouts {};
    // What the rows were built from; typing updates it too, so only adds, removes and
    // calculations rebuild them.
    std::array<std::vector<ZoneRowTexts>, 3> m_builtRows;
    bool m_filling = false;
};

} // namespace velmora
