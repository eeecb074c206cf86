/*
 * Keeps the wide athlete page's texts and zone rows and moves them between the page and the shared
 * settings holder. Loading reads the holder on a worker, turns the profile into texts and signals
 * the view; edits change only the texts until saveSettings parses them and writes the result
 * through the holder. A unit change is the exception and is written at once. While a write is
 * running, the holder's change signals are ignored, and the write's own answer updates the profile
 * that later loads are compared with.
 */
#include "views/athlete_settings/controllers/athlete_settings_controller.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/common/write_lanes.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/toast_texts.h"
#include "core/foundation/logger.h"
#include "stores/settings/providers/athlete_settings_notifier.h"

namespace velmora {

namespace {

/// What a load hands back: the holder's profile and, when the stored file could not be read,
/// why (the holder then keeps what it had).
struct LoadedProfile
{
    AthleteSettings profile;
    std::optional<Failure> failure;
};

// Runs on a worker. initialize comes first because the profile and the failure reason are read as
// it left them; after a failed read both are filled, the profile with what the holder kept.
LoadedProfile readHolder(const std::shared_ptr<AthleteSettingsNotifier> &holder)
{
    holder->initialize();
    return {holder->settings(), holder->lastLoadFailure()};
}

// Blank text and unreadable text both give no value, so either one clears the field instead of
// failing the save.
std::optional<int64_t> optionalWhole(const QString &text)
{
    return text.trimmed().isEmpty() ? std::nullopt : readWholeNumber(text);
}

std::optional<double> optionalDecimal(const QString &text)
{
    return text.trimmed().isEmpty() ? std::nullopt : readDecimal(text);
}

} // namespace

// Parses the mandatory fields in a fixed order and returns the first error, so with both FTP and
// weight unreadable the person hears about FTP. The given profile is not changed; the result is a
// copy with the changes applied. saveSettings runs this twice, first as a check and then on the
// profile the holder has at write time.
Result<AthleteSettings> applyAthleteSettingsFields(
    const AthleteSettings &profile, const AthleteSettingsFields &fields)
{
    const auto maxHeartRate = parseWholeNumber(fields.maxHeartRate);
    if (maxHeartRate.isFailure())
        return maxHeartRate.error();
    const auto ftp = parseWholeNumber(fields.ftp);
    if (ftp.isFailure())
        return ftp.error();
    const auto weight = parseDecimal(fields.weight);
    if (weight.isFailure())
        return weight.error();
    auto heartRateZones = heartRateZonesFromRows(fields.heartRateRows);
    if (heartRateZones.isFailure())
        return heartRateZones.error();
    auto paceZones = paceZonesFromRows(fields.paceRows);
    if (paceZones.isFailure())
        return paceZones.error();
    auto powerZones = powerZonesFromRows(fields.powerRows);
    if (powerZones.isFailure())
        return powerZones.error();
    // A bound shown rounded and left as shown keeps its stored value: saving another field
    // does not move zones read from watts.
    for (size_t i = 0; i < powerZones.value().size() && i < profile.powerZones.size(); ++i) {
        // For example, a stored 183.27 is shown with one decimal as 183.3; if the row still reads
        // 183.3, the stored 183.27 is kept, while 184.0 is taken as typed. Rows pair with stored
        // zones by position, and rows past the end of the stored list use the read values.
        const PowerZone &stored = *profile.powerZones[i];
        const PowerZone &read = *powerZones.value()[i];
        const double lower
            = fields.powerRows[i].lower.trimmed() == oneDecimalText(stored.lowerBound)
            ? stored.lowerBound
            : read.lowerBound;
        const double upper
            = fields.powerRows[i].upper.trimmed() == oneDecimalText(stored.upperBound)
            ? stored.upperBound
            : read.upperBound;
        if (lower != read.lowerBound || upper != read.upperBound)
            powerZones.value()[i] = makeZone<PowerZone>(read.name, lower, upper, read.color);
    }

    AthleteSettingsChanges changes;
    changes.heartRateZones = std::move(heartRateZones).value();
    changes.paceZones = std::move(paceZones).value();
    changes.powerZones = std::move(powerZones).value();
    changes.maxHeartRate = maxHeartRate.value();
    changes.ftp = ftp.value();
    changes.weightKg = weight.value();
    changes.speedUnit = fields.speedUnit;
    changes.acuteLoadMetric = fields.acuteLoadMetric;
    changes.chronicLoadMetric = fields.chronicLoadMetric;
    // Malformed thresholds do not fail the save: they clear the value.
    const QString ftpa = fields.ftpa.trimmed();
    if (ftpa.isEmpty()) {
        changes.ftpa = std::optional<int64_t>();
    } else {
        const auto seconds = parseThresholdPace(ftpa);
        changes.ftpa = seconds.isSuccess() ? std::optional(seconds.value()) : std::nullopt;
    }
    changes.lthr = optionalWhole(fields.lthr);
    changes.vo2max = optionalDecimal(fields.vo2max);
    return profile.copyWith(changes);
}

// The reverse of applyAthleteSettingsFields. Default pace and power rows stand in for empty lists
// only as texts here, but they are parsed like typed rows, so the next full save stores them as
// zones. An empty heart rate list gets no such defaults here.
AthleteSettingsFields athleteSettingsFieldsOf(const AthleteSettings &profile)
{
    AthleteSettingsFields f;
    f.maxHeartRate = QString::number(profile.maxHeartRate);
    f.ftp = QString::number(profile.ftp);
    f.weight = oneDecimalText(profile.weightKg);
    f.ftpa = profile.ftpa ? thresholdPaceText(*profile.ftpa) : QString();
    f.lthr = profile.lthr ? QString::number(*profile.lthr) : QString();
    f.vo2max = profile.vo2max ? oneDecimalText(*profile.vo2max) : QString();
    f.heartRateRows = heartRateRowTexts(profile.heartRateZones);
    f.speedUnit = profile.speedUnit;
    f.acuteLoadMetric = profile.acuteLoadMetric;
    f.chronicLoadMetric = profile.chronicLoadMetric;
    f.paceRows = paceRowTexts(profile.paceZones.empty()
            ? AthleteSettings::getDefaultPaceZones(profile.speedUnit)
            : profile.paceZones);
    f.powerRows = powerRowTexts(
        profile.powerZones.empty() ? AthleteSettings::getDefaultPowerZones() : profile.powerZones);
    return f;
}

AthleteSettingsController::AthleteSettingsController(
    std::shared_ptr<AthleteSettingsNotifier> holder, QObject *parent)
    : QObject(parent), m_holder(std::move(holder)), m_loads(new QObject(this)),
      m_saves(new QObject(this)), m_unitSaves(new QObject(this))
{
}

void AthleteSettingsController::onInit()
{
    // Calling onInit again reloads but does not connect a second time; two connections would
    // deliver each change twice.
    if (!m_following && m_holder) {
        m_following = true;
        // The holder announces from the worker that saved; the call is queued to this thread.
        connect(m_holder.get(), &AthleteSettingsNotifier::changed, this,
            &AthleteSettingsController::onHolderChanged, Qt::QueuedConnection);
    }
    loadSettings();
}

void AthleteSettingsController::onClose()
{
    if (m_holder)
        disconnect(m_holder.get(), nullptr, this, nullptr);
    m_following = false;
}

void AthleteSettingsController::loadSettings()
{
    load(true);
}

// reportFailure decides only whether a failed read is logged and shown; unless another load was
// asked for meanwhile, the profile that comes back is used either way.
void AthleteSettingsController::load(bool reportFailure)
{
    if (!m_holder)
        return;
    // One read at a time: with a store that hangs, each view build would otherwise leave one
    // more worker waiting on the holder.
    if (m_loadRunning) {
        // Requests made during one read collapse into a single further read, and one loud request
        // is enough to make it loud: a quiet request (false) followed by loadSettings (true)
        // leaves true.
        m_loadAgain = m_loadAgain.value_or(false) || reportFailure;
        return;
    }
    m_loadRunning = true;
    auto holder = m_holder;
    runInBackground(
        m_loads, [holder] { return readHolder(holder); },
        [this, reportFailure](LoadedProfile loaded) {
            m_loadRunning = false;
            // This result may predate the change that asked for another read, so it is dropped.
            // The request is emptied before load runs, or each finished read would start the next
            // one. This read's own reportFailure is carried over because its failure is no longer
            // shown here.
            if (const auto again = std::exchange(m_loadAgain, std::nullopt)) {
                load(*again || reportFailure);
                return;
            }
            if (loaded.failure && reportFailure) {
                getLogger("settings")
                    .error(QStringLiteral("Error loading settings: ") + loaded.failure->message);
                Q_EMIT notice(tx(l10n::commonError),
                    tx(l10n::toastLoadSettingsFailed).arg(loaded.failure->message),
                    SnackbarType::error);
            }
            // The same profile again (the holder's own load steps, this page's save) keeps
            // whatever is being typed.
            if (m_settings && *m_settings == loaded.profile)
                return;
            applyProfile(loaded.profile);
        });
}

// m_settings and m_fields are both replaced before the first signal, so slots that read them see
// the new profile. The old unit is kept beforehand, because its field is overwritten and
// speedUnitChanged is sent only on a real change.
void AthleteSettingsController::applyProfile(const AthleteSettings &profile)
{
    m_settings = profile;
    const SpeedUnit before = m_fields.speedUnit;
    m_fields = athleteSettingsFieldsOf(profile);
    Q_EMIT fieldsReset();
    Q_EMIT updated();
    if (before != m_fields.speedUnit)
        Q_EMIT speedUnitChanged();
}

// Skips the comparison made in load: after a refused save the stored profile may equal m_settings
// while the fields still show the refused edits.
void AthleteSettingsController::showStored()
{
    // What was typed is not kept as if it were saved: the page shows what the file holds.
    if (m_holder)
        applyProfile(m_holder->settings());
}

void AthleteSettingsController::onHolderChanged()
{
    // This page's own writes come back here too; their answer sets the profile instead.
    if (isSaving())
        return;
    // A signal from the page's own write can also arrive after its answer has cleared the flag;
    // this quiet load then finds the same profile and leaves the fields alone.
    load(false);
}

std::vector<ZoneRowTexts> &AthleteSettingsController::rows(ZoneKind kind)
{
    switch (kind) {
    case ZoneKind::heartRate:
        return m_fields.heartRateRows;
    case ZoneKind::pace:
        return m_fields.paceRows;
    case ZoneKind::power:
        break;
    }
    return m_fields.powerRows;
}

// Column 0 is the name, 1 the lower bound and other values the upper bound. An index outside the
// list is ignored. No signal is sent, so the view is not asked to refresh while someone types in
// it.
void AthleteSettingsController::setRowText(
    ZoneKind kind, int index, int column, const QString &text)
{
    auto &list = rows(kind);
    if (index < 0 || size_t(index) >= list.size())
        return;
    ZoneRowTexts &row = list[size_t(index)];
    (column == 0 ? row.name : column == 1 ? row.lower : row.upper) = text;
}

void AthleteSettingsController::showDefaultZoneNames()
{
    bool changed = false;
    // The call stands before "|| changed": the other way round, short-circuiting would skip the
    // remaining lists after the first change. The velmora:: prefix reaches the free function that
    // this method's name hides.
    for (ZoneKind kind : {ZoneKind::heartRate, ZoneKind::pace, ZoneKind::power})
        changed = velmora::showDefaultZoneNames(rows(kind)) || changed;
    // The view rebuilds the rows whose texts differ from the ones it shows.
    if (changed)
        Q_EMIT updated();
}

void AthleteSettingsController::showDecimalMarks()
{
    m_fields.weight = decimalFieldText(m_fields.weight);
    m_fields.vo2max = decimalFieldText(m_fields.vo2max);
    // Power bounds are decimals too ("55,0"); the others (whole, "m:ss") read as they are, and
    // the fastest pace zone's open bound ("No limit") reads in the new language.
    const auto shown = [](const QString &bound) {
        // The row may have been filled in either language, so both texts are tried; an English "No
        // limit" turns Finnish in a Finnish session, and the reverse.
        for (const char16_t *open : {l10n::athNoLimit.en, l10n::athNoLimit.fi})
            if (bound == QString::fromUtf16(open))
                return tx(l10n::athNoLimit);
        return decimalFieldText(bound);
    };
    for (ZoneKind kind : {ZoneKind::heartRate, ZoneKind::pace, ZoneKind::power})
        for (ZoneRowTexts &row : rows(kind)) {
            row.lower = shown(row.lower);
            row.upper = shown(row.upper);
        }
}

void AthleteSettingsController::setMaxHeartRateText(const QString &text)
{
    m_fields.maxHeartRate = text;
    Q_EMIT updated();
}

void AthleteSettingsController::setFtpText(const QString &text)
{
    m_fields.ftp = text;
    Q_EMIT updated();
}

void AthleteSettingsController::setWeightText(const QString &text)
{
    m_fields.weight = text;
    Q_EMIT updated();
}

void AthleteSettingsController::setLoadMetrics(
    std::optional<QString> acute, std::optional<QString> chronic)
{
    m_fields.acuteLoadMetric = std::move(acute);
    m_fields.chronicLoadMetric = std::move(chronic);
    Q_EMIT updated();
}

// The row is appended at the end as text and reaches the profile only with saveSettings; nothing
// here sorts it or checks it against its neighbours. The pace and power versions differ only in
// the list and the starting bounds.
void AthleteSettingsController::addNewZone()
{
    m_fields.heartRateRows.push_back(
        {tx(l10n::toastNewZone), QStringLiteral("0"), QStringLiteral("0")});
    Q_EMIT updated();
}

void AthleteSettingsController::removeZone(int index)
{
    if (index < 0 || size_t(index) >= m_fields.heartRateRows.size())
        return;
    m_fields.heartRateRows.erase(m_fields.heartRateRows.begin() + index);
    Q_EMIT updated();
}

void AthleteSettingsController::addNewPaceZone()
{
    m_fields.paceRows.push_back(
        {tx(l10n::toastNewZone), QStringLiteral("5:00"), QStringLiteral("6:00")});
    Q_EMIT updated();
}

void AthleteSettingsController::removePaceZone(int index)
{
    if (index < 0 || size_t(index) >= m_fields.paceRows.size())
        return;
    m_fields.paceRows.erase(m_fields.paceRows.begin() + index);
    Q_EMIT updated();
}

void AthleteSettingsController::addNewPowerZone()
{
    m_fields.powerRows.push_back(
        {tx(l10n::toastNewZone), QStringLiteral("0"), QStringLiteral("100")});
    Q_EMIT updated();
}

void AthleteSettingsController::removePowerZone(int index)
{
    if (index < 0 || size_t(index) >= m_fields.powerRows.size())
        return;
    m_fields.powerRows.erase(m_fields.powerRows.begin() + index);
    Q_EMIT updated();
}

bool AthleteSettingsController::canCalculateZones() const
{
    const auto value = readWholeNumber(m_fields.maxHeartRate);
    return value && *value > 0;
}

bool AthleteSettingsController::canCalculatePowerZones() const
{
    const auto value = readWholeNumber(m_fields.ftp);
    return value && *value > 0;
}

void AthleteSettingsController::calculateAutomaticZones()
{
    const auto maxHeartRate = readWholeNumber(m_fields.maxHeartRate);
    if (!maxHeartRate) {
        Q_EMIT notice(tx(l10n::commonError), tx(l10n::toastInvalidMaxHr), SnackbarType::error);
        return;
    }
    m_fields.heartRateRows = heartRateRowTexts(percentHeartRateZones(*maxHeartRate));
    Q_EMIT updated();
}

void AthleteSettingsController::calculateAutomaticPowerZones()
{
    const auto ftp = readWholeNumber(m_fields.ftp);
    // Checked here as well as in canCalculatePowerZones, so a call that does not ask first still
    // gets the notice: FTP 0 is refused, 1 is accepted.
    if (!ftp || *ftp < 1) {
        Q_EMIT notice(tx(l10n::commonError), tx(l10n::toastInvalidFtp), SnackbarType::error);
        return;
    }
    // Power zones are percentages of FTP: only its validity matters here.
    m_fields.powerRows = powerRowTexts(AthleteSettings::getDefaultPowerZones());
    Q_EMIT updated();
}

void AthleteSettingsController::setSpeedUnit(SpeedUnit unit)
{
    if (unit == m_fields.speedUnit)
        return;
    m_fields.speedUnit = unit;
    // Existing rows stay as they are: there is no conversion between units.
    if (m_fields.paceRows.empty())
        m_fields.paceRows = paceRowTexts(AthleteSettings::getDefaultPaceZones(unit));
    Q_EMIT speedUnitChanged();
    Q_EMIT updated();
    // Before the first load the unit changes only in the fields; a later saveSettings writes it
    // with the rest.
    if (!m_settings || !m_holder)
        return;
    // Only the unit is stored now; other edits wait for "Save".
    auto holder = m_holder;
    m_unitSaveRunning = true;
    writeInBackground(
        write_lanes::settings(), m_unitSaves,
        [holder, unit]() -> Result<AthleteSettings> {
            const VoidResult saved = holder->modifySettings(
                [unit](const AthleteSettings &current) -> Result<AthleteSettings> {
                    AthleteSettingsChanges changes;
                    changes.speedUnit = unit;
                    return current.copyWith(changes);
                });
            if (saved.isFailure())
                return saved.error();
            return holder->settings();
        },
        [this](Result<AthleteSettings> saved) {
            m_unitSaveRunning = false;
            if (saved.isFailure()) {
                getLogger("settings")
                    .error(QStringLiteral("Failed to save settings: ") + saved.error().message);
                Q_EMIT notice(tx(l10n::commonError),
                    tx(l10n::toastSaveSettingsFailed).arg(saved.error().message),
                    SnackbarType::error);
                showStored();
                return;
            }
            // Only the comparison copy is renewed; the fields are not refilled, so edits still
            // waiting for saveSettings stay as typed.
            m_settings = saved.value();
        });
}

void AthleteSettingsController::saveSettings()
{
    const auto fail = [this](const QString &why) {
        Q_EMIT notice(
            tx(l10n::commonError), tx(l10n::toastSaveSettingsFailed).arg(why), SnackbarType::error);
    };
    // Read every field before anything is written: an unreadable one stores nothing.
    const AthleteSettings base = m_settings.value_or(AthleteSettings::defaultSettings());
    // Without a loaded profile the check runs on the defaults; its result is discarded, as only
    // the parsing matters here.
    if (const auto checked = applyAthleteSettingsFields(base, m_fields); checked.isFailure()) {
        fail(checked.error().message);
        return;
    }
    if (!m_holder) {
        fail(tx(l10n::toastNoAthleteProfile));
        return;
    }
    auto holder = m_holder;
    // A copy, so the worker reads the texts as they were when the save began, even if typing goes
    // on meanwhile.
    const AthleteSettingsFields fields = m_fields;
    m_saveRunning = true;
    writeInBackground(
        write_lanes::settings(), m_saves,
        [holder, fields]() -> Result<AthleteSettings> {
            // Applied to the profile held now, so what others stored since the page loaded
            // (per-sport zones, the onboarding flag) stays.
            const VoidResult saved
                = holder->modifySettings([&fields](const AthleteSettings &current) {
                      return applyAthleteSettingsFields(current, fields);
                  });
            if (saved.isFailure())
                return saved.error();
            return holder->settings();
        },
        [this, fail](Result<AthleteSettings> saved) {
            m_saveRunning = false;
            if (saved.isFailure()) {
                getLogger("settings")
                    .error(QStringLiteral("Failed to save settings: ") + saved.error().message);
                fail(saved.error().message);
                showStored();
                return;
            }
            // Renewing the copy makes a late change signal for this write compare as equal in
            // load, so what was typed since the save began is not overwritten.
            m_settings = saved.value();
            Q_EMIT notice(
                tx(l10n::commonSuccess), tx(l10n::toastSettingsSaved), SnackbarType::success);
        });
}

} // namespace velmora

#include "moc_athlete_settings_controller.cpp"
