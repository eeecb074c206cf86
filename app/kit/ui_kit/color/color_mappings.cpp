/*
 * Parses and formats colours and picks default colours and icons for metrics, training channels
 * and sports. The pickers look a key up in fixed tables and fall back to a neutral value when
 * nothing matches, so they always return something; only parsing can come back empty. Seeded
 * colours come from a text hash instead of a table. Matching differs: metric domains match by
 * substring, channels exactly, and sports as whole words in any case.
 */
#include "kit/ui_kit/color/color_mappings.h"

#include "kit/ui_kit/icon/glyphs.h"

#include <array>
#include <cstdlib>

namespace velmora {

namespace {

std::optional<QColor> parseHex(QStringView digits)
{
    bool ok = false;
    const quint32 value = digits.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Six digits carry no alpha, so it is set to opaque; eight digits already have alpha in the
    // top byte.
    if (digits.size() == 6)
        return QColor::fromRgba(0xFF000000u | value);
    return QColor::fromRgba(value);
}

// Checked ahead of parseHex because toUInt would also accept a leading sign, as in "+12345".
bool isHexDigits(QStringView text)
{
    for (QChar c : text) {
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return false;
    }
    return true;
}

// The domain of a metric key: the first part for one or two parts, else the second.
QString domainOf(const QString &metricKey)
{
    // "a.b" gives "a" and "a.b.c" gives "b". An empty key splits into one empty part, so at(0) is
    // valid.
    const QStringList parts = metricKey.split(QLatin1Char('.'));
    return parts.size() >= 3 ? parts.at(1) : parts.at(0);
}

struct SportGroup
{
    std::initializer_list<const char *> words;
    quint32 argb;
    char32_t icon;
};

const std::array<SportGroup, 8> &sportGroups()
{
    static const std::array<SportGroup, 8> groups {{
        {{"running", "run", "trail_running", "track_running"}, 0xFF1E88E5, glyph::footprints},
        {{"cycling", "bike", "biking", "mountain_biking", "indoor_cycling"}, 0xFF43A047,
            glyph::bike},
        {{"swimming", "swim", "open_water_swimming"}, 0xFF00ACC1, glyph::waves},
        {{"walking", "walk", "hiking"}, 0xFFFB8C00, glyph::mountain},
        {{"strength", "weight", "gym", "functional_fitness"}, 0xFFE53935, glyph::dumbbell},
        {{"yoga", "pilates"}, 0xFFD81B60, glyph::flower},
        {{"skiing", "ski", "cross_country_skiing"}, 0xFF8E24AA, glyph::mountain},
        {{"climbing", "climb"}, 0xFF6D4C41, glyph::mountain},
    }};
    return groups;
}

// Compares whole words after lower-casing: "Trail_Running" matches, "trail running" does not. The
// pointer leads into a static table and stays valid; it is null for an unknown sport.
const SportGroup *sportGroupOf(const QString &sport)
{
    const QString lower = sport.toLower();
    for (const auto &group : sportGroups()) {
        for (const char *word : group.words) {
            if (lower == QLatin1String(word))
                return &group;
        }
    }
    return nullptr;
}

} // namespace

std::optional<QColor> parseColor(const QString &input)
{
    if (input.isEmpty())
        return std::nullopt;
    const QString text = input.trimmed();
    QStringView rest(text);
    bool prefixed = false;
    if (text.startsWith(QLatin1Char('#'))) {
        rest = rest.mid(1);
        prefixed = true;
    } else if (text.toLower().startsWith(QLatin1String("0x"))) {
        rest = rest.mid(2);
        prefixed = true;
    }
    // Length decides before the decimal reading is tried, so a bare "123456" is hex 12 34 56 and
    // not a decimal number.
    if (rest.size() == 6 || rest.size() == 8)
        return isHexDigits(rest) ? parseHex(rest) : std::nullopt;
    // A prefix promises hex, so another length such as "#FFF" is rejected and never read as
    // decimal.
    if (prefixed)
        return std::nullopt;
    bool ok = false;
    const qlonglong decimal = rest.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    // Keeps the low 32 bits, so a signed ARGB value works too: -1 becomes 0xFFFFFFFF, opaque
    // white. A small number has alpha 0: 255 is a fully transparent blue.
    return QColor::fromRgba(quint32(quint64(decimal) & 0xFFFFFFFFu));
}

QString colorToHex(const QColor &color)
{
    // Each channel is padded to two digits: red 255, green 8, blue 0 gives "#ff0800".
    return QStringLiteral("#%1%2%3")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'));
}

qint64 stableTextHash(const QString &text)
{
    // 31-multiplier hash over UTF-16 units, kept in 32 bits as a signed value.
    qint32 h = 0;
    // The arithmetic is unsigned so that it wraps instead of overflowing a signed value. "ab"
    // gives 97 * 31 + 98 = 3105. Changing this changes every seeded colour.
    for (QChar c : text)
        h = qint32(quint32(h) * 31u + c.unicode());
    return h;
}

// The seed "a" hashes to 97, giving hue 97, saturation 0.87 and lightness 0.57. Since 20 and 15
// both divide 360, the hue fixes the other two, so there are at most 360 colours and different
// seeds can share one.
QColor generateSeededColor(const QString &seed)
{
    // The hash is widened to 64 bits, so even the lowest 32-bit value has a positive counterpart.
    const qint64 h = std::llabs(stableTextHash(seed));
    const double hue = double(h % 360);
    const double saturation = 0.70 + double(h % 20) / 100.0;
    const double lightness = 0.50 + double(h % 15) / 100.0;
    return QColor::fromHslF(float(hue / 360.0), float(saturation), float(lightness), 1.0f).toRgb();
}

QColor getColorForVariable(const QString &metricKey, Brightness brightness)
{
    const bool dark = brightness == Brightness::Dark;
    const QString domain = domainOf(metricKey);
    struct Row
    {
        const char *word;
        quint32 light, dark;
    };
    static const Row rows[] = {
        {"sleep", 0xFF0097A7, 0xFF18FFFF},
        {"training", 0xFFE53935, 0xFFEF9A9A},
        {"activity", 0xFFF57C00, 0xFFFFFF00},
        {"stress", 0xFF388E3C, 0xFF69F0AE},
        {"sensing", 0xFF7B1FA2, 0xFFE040FB},
        {"continuous_hr", 0xFFFB8C00, 0xFFFFAB40},
    };
    // The first row contained in the domain wins, so order matters: "training_stress" takes the
    // training colour. The match is case-sensitive.
    for (const Row &row : rows) {
        if (domain.contains(QLatin1String(row.word)))
            return QColor::fromRgba(dark ? row.dark : row.light);
    }
    return QColor::fromRgba(dark ? 0xFFFFFFFF : 0xFF000000);
}

QColor getTrainingVariableColor(const QString &channel)
{
    static const std::pair<const char *, quint32> rows[] = {
        {"hr", 0xFFD32F2F},
        {"speed", 0xFF1976D2},
        {"pace", 0xFF7B1FA2},
        {"power", 0xFFE91E63},
        {"cadence", 0xFF1565C0},
        {"distance", 0xFF8E24AA},
        {"altitude", 0xFF455A64},
    };
    for (const auto &[name, argb] : rows) {
        if (channel == QLatin1String(name))
            return QColor::fromRgba(argb);
    }
    return QColor::fromRgba(0xFF616161);
}

QColor getSportColor(const QString &sport)
{
    const SportGroup *group = sportGroupOf(sport);
    return QColor::fromRgba(group ? group->argb : 0xFF757575);
}

char32_t getSportIcon(const QString &sport)
{
    const SportGroup *group = sportGroupOf(sport);
    return group ? group->icon : glyph::activity;
}

} // namespace velmora
