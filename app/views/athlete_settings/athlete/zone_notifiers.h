#pragma once

#include "core/foundation/types/result.h"
#include "stores/settings/models/athlete_settings.h"
#include "views/athlete_settings/athlete/athlete_settings_rules.h"

#include <QObject>
#include <QString>

#include <vector>

namespace velmora {

/// How a zone row's bounds are typed and picked.
enum class ZoneInputType { integer, decimal, pace };

/// Where a bound's value picker starts for its text (pace: the whole minutes), and the text a
/// picked value writes (integer 60, decimal 60.0, pace 6:00).
int zonePickerStart(ZoneInputType type, const QString &text);
QString zonePickerText(ZoneInputType type, int value);

/// The editable working copy of one zone list as texts, for one compact zone sheet. It never
/// stores anything: the sheet's owner reads the zones back and saves them.
class ZoneNotifierBase : public QObject
{
    Q_OBJECT

public:
    explicit ZoneNotifierBase(QObject *parent = nullptr) : QObject(parent) { }

    bool initialized() const { return m_initialized; }
    const std::vector<ZoneRowTexts> &rows() const { return m_rows; }
    int rowCount() const { return int(m_rows.size()); }
    /// A typed or picked text; the rows are not rebuilt.
    void setRowText(int index, int column, const QString &text);

    void addNewZone();
    void removeZone(int index);
    /// After a change of language: default names read in the new one (the rows are rebuilt).
    void showDefaultNames();

Q_SIGNALS:
    /// The rows changed in number or were replaced: editors rebuild them.
    void changed();
    /// The maximum heart rate or FTP text changed: editors refresh "Calculate".
    void valueChanged();

protected:
    void replaceRows(std::vector<ZoneRowTexts> rows);
    virtual ZoneRowTexts newRow() const = 0;

    bool m_initialized = false;
    std::vector<ZoneRowTexts> m_rows;
};

class HeartRateZoneNotifier : public ZoneNotifierBase
{
    Q_OBJECT

public:
    using ZoneNotifierBase::ZoneNotifierBase;
    /// Only the first call has an effect.
    void initialize(int64_t maxHeartRate, const ZoneList<HeartRateZone> &zones);
    QString maxHeartRateText() const { return m_maxHeartRate; }
    void setMaxHeartRateText(const QString &text);
    Result<ZoneList<HeartRateZone>> getZones() const { return heartRateZonesFromRows(m_rows); }
    Result<int64_t> getMaxHeartRate() const { return parseWholeNumber(m_maxHeartRate); }
    bool canCalculateZones() const;
    /// The five zones of 60, 70, 80 and 90 % of the maximum; an unusable maximum leaves the rows.
    VoidResult calculateAutomaticZones();

protected:
    ZoneRowTexts newRow() const override;

private:
    QString m_maxHeartRate;
};

class PowerZoneNotifier : public ZoneNotifierBase
{
    Q_OBJECT

public:
    using ZoneNotifierBase::ZoneNotifierBase;
    void initialize(int64_t ftp, const ZoneList<PowerZone> &zones);
    QString ftpText() const { return m_ftp; }
    void setFtpText(const QString &text);
    Result<ZoneList<PowerZone>> getZones() const { return powerZonesFromRows(m_rows); }
    Result<int64_t> getFtp() const { return parseWholeNumber(m_ftp); }
    bool canCalculateZones() const;
    /// The eight standard zones whatever the FTP, which must be a whole number above 0.
    VoidResult calculateAutomaticZones();

protected:
    ZoneRowTexts newRow() const override;

private:
    QString m_ftp;
};

class PaceZoneNotifier : public ZoneNotifierBase
{
    Q_OBJECT

public:
    using ZoneNotifierBase::ZoneNotifierBase;
    /// The unit is taken and ignored: the bounds are shown as they are stored.
    void initialize(SpeedUnit unit, const ZoneList<PaceZone> &zones);
    Result<ZoneList<PaceZone>> getZones() const { return paceZonesFromRows(m_rows); }

protected:
    ZoneRowTexts newRow() const override;
};

} // namespace velmora
