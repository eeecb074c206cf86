/*
 * Maps the service's activity type to a sport key by exact lookup in a fixed table, falling back
 * to the type's own text when no row holds it.
 */
#include "features/integrations/intervals/intervals_activity_type_mapper.h"

#include <array>
#include <string_view>

namespace velmora {

namespace {

// The keys are compared with a lower-cased type, so a key with a capital letter could not match.
// Both members point at string literals, which live as long as the program.
struct SportKeys
{
    const char *sport;
    std::initializer_list<std::string_view> keys;
};

// Each key in one row only; the grouping is the service's, kept as it is.
const std::array<SportKeys, 14> &sportTable()
{
    // Built once, on the first call. Spellings with a space, an underscore or neither are separate
    // keys, because the lookup does not normalise them.
    static const std::array<SportKeys, 14> table {{
        {"cycling",
            {"ride", "road", "gravel", "virtualride", "e-bike", "ebike", "e_bike", "e-bikeride",
                "mountain_bike", "mountainbike", "mtb", "bmx", "roller"}},
        {"running",
            {"run", "trail_run", "trailrun", "trail run", "virtualrun", "fell_run",
                "obstacle_run"}},
        {"swimming", {"swim", "open_water_swim", "openwaterswim"}},
        {"walking", {"walk", "hike", "hiking"}},
        {"strength",
            {"strength_training", "strength_train", "strengthtraining", "weights", "crossfit",
                "cross_fit", "cross fit", "calisthenics", "pilates", "yoga"}},
        {"rowing", {"rowing", "row"}},
        {"water_sports",
            {"surfing", "surf", "kayaking", "kayak", "paddleboarding", "paddleboard", "sup",
                "windsurfing", "windsurf", "kitesurfing", "kitesurf"}},
        {"skiing",
            {"skiing", "ski", "downhill_ski", "cross_country_ski", "cross_country_skiing", "xc_ski",
                "snowboarding", "snowboard", "ice_skating", "ice_skate"}},
        {"team_sports",
            {"soccer", "football", "basketball", "tennis", "volleyball", "baseball",
                "american_football", "rugby", "hockey", "cricket"}},
        {"racquet_sports", {"badminton", "squash", "racquetball", "table_tennis", "handball"}},
        {"combat_sports",
            {"boxing", "martial_arts", "martial arts", "wrestling", "mma", "karate", "judo"}},
        {"dance", {"dance"}},
        {"workout",
            {"elliptical", "stair_climbing", "stairclimbing", "rope_skipping", "ropeskipping"}},
        {"flexibility", {"stretching", "meditation"}},
    }};
    return table;
}

} // namespace

QString mapIntervalsActivityType(const std::optional<QString> &type)
{
    if (!type || type->isEmpty())
        return QStringLiteral("workout");
    const QByteArray key = type->toLower().trimmed().toUtf8();
    // The view borrows the bytes of the array above, which has to stay alive through the search.
    const std::string_view k(key.constData(), size_t(key.size()));
    // "VirtualRide" becomes "virtualride" and gives "cycling"; "ride" does not match "e-bikeride",
    // as whole keys are compared.
    for (const SportKeys &row : sportTable())
        for (std::string_view candidate : row.keys)
            if (candidate == k)
                return QString::fromLatin1(row.sport);
    // An unlisted type passes through, so callers can receive sports outside the table: "Padel"
    // gives "padel". Surrounding spaces are kept here, since trimming applies to the lookup key.
    return type->toLower();
}

} // namespace velmora
