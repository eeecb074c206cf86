// FIT session messages to segments: the sport type from the profile name, else from the sport
// number, and ids that keep their form.

#include "features/import/fit/fit_message_mapping.h"
#include "features/import/fit/fit_parser.h"
#include "models/fit/fit_file.h"
#include "models/fit/fit_file_builder.h"
#include "models/fit/profile/messages/activity_messages.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Checks how FIT session messages become sport types and ids, first on single messages handed to
// the mapping, then on whole files built in memory and parsed back from their bytes. Both tests
// get their session message from one helper, which sets the sport and the profile name when they
// are given. The start time below is shared by input and expectation: it goes into the messages
// and is also the number that ends the expected ids, so changing it moves both together.
const int64_t kFitSessionMappingStartMs = DateTime::utc(2024, 5, 1, 6, 30).millisecondsSinceEpoch();

// An empty optional leaves its field unset instead of writing a default, so a missing sport and
// sport 0 stay different inputs: the first is expected to map to unknown, the second to generic.
// EXPECT reports a refused value but still lets the helper return the message.
SessionMessage sessionMessage(std::optional<int64_t> sport, std::optional<QString> profile)
{
    SessionMessage m;
    EXPECT_TRUE(m.setValue(2, kFitSessionMappingStartMs));
    EXPECT_TRUE(m.setValue(7, 600.0));
    if (sport) {
        EXPECT_TRUE(m.setValue(5, *sport));
    }
    if (profile) {
        EXPECT_TRUE(m.setValue(110, *profile));
    }
    return m;
}

TEST(FitSessionMapping, the_type_comes_from_the_profile_name_else_from_the_sport_number)
{
    // idSport is the text expected before the underscore in the id, type the expected sport type.
    // The sport number reaches the type but not the id: sport 2 alone gives cycling with an id
    // that starts with Unknown. A profile name counts only beside a sport number, and then wins
    // over it: Bike.Road with sport 2 gives Road in the id and road as the type.
    const struct
    {
        std::optional<int64_t> sport;
        std::optional<QString> profile;
        QString idSport;
        QString type;
    } cases[] = {
        {2, std::nullopt, "Unknown", "cycling"},
        {1, std::nullopt, "Unknown", "running"},
        {4, std::nullopt, "Unknown", "fitness_equipment"},
        {37, std::nullopt, "Unknown", "stand_up_paddleboarding"},
        {0, std::nullopt, "Unknown", "generic"},
        {200, std::nullopt, "Unknown", "unknown"}, // a number the profile does not list
        {std::nullopt, std::nullopt, "Unknown", "unknown"},
        {std::nullopt, QStringLiteral("Trail Run"), "Unknown", "unknown"},
        {1, QStringLiteral("Trail Run"), "Trail Run", "trail run"},
        {2, QStringLiteral("Bike.Road"), "Road", "road"},
    };
    for (const auto &c : cases) {
        const auto mapped = fromSessionMessage(sessionMessage(c.sport, c.profile));
        ASSERT_TRUE(mapped.isSuccess());
        const QString what = QStringLiteral("sport %1, profile %2")
                                 .arg(c.sport ? QString::number(*c.sport) : QStringLiteral("none"),
                                     c.profile.value_or(QStringLiteral("none")));
        EXPECT_EQ(mapped.value().type, c.type) << what.toStdString();
        EXPECT_EQ(mapped.value().id,
            c.idSport + QLatin1Char('_') + QString::number(kFitSessionMappingStartMs))
            << what.toStdString();
    }
}

// The session message comes without a profile name, so the parsed type can come only from the
// sport number. The maker goes into the file id message and decides which form of id the test
// below expects.
QByteArray activity(int64_t maker, int64_t sport)
{
    FitFileBuilder b;
    FileIdMessage id;
    EXPECT_TRUE(id.setValue(0, int64_t(4)));
    EXPECT_TRUE(id.setValue(1, maker));
    EXPECT_TRUE(id.setValue(2, int64_t(3113)));
    EXPECT_TRUE(id.setValue(4, kFitSessionMappingStartMs));
    EXPECT_TRUE(b.add(id));
    for (int s = 0; s < 3; ++s) {
        RecordMessage r;
        EXPECT_TRUE(r.setValue(253, kFitSessionMappingStartMs + s * 1000));
        EXPECT_TRUE(r.setValue(3, int64_t(120)));
        EXPECT_TRUE(b.add(r));
    }
    EXPECT_TRUE(b.add(sessionMessage(sport, std::nullopt)));
    auto file = b.build();
    EXPECT_TRUE(file.isSuccess());
    auto bytes = file.value().toBytes();
    EXPECT_TRUE(bytes.isSuccess());
    return bytes.value();
}

TEST(FitSessionMapping, a_file_without_profile_names_keeps_its_sport_and_its_id)
{
    // Garmin ids come from the creation time, Polar ids from the segment's type: a Polar file
    // without a profile name keeps the id it was stored under before its sport was named.
    const struct
    {
        int64_t maker;
        int64_t sport;
        QString id;
        QString type;
    } cases[] = {
        {1, 2, QString::number(kFitSessionMappingStartMs), "cycling"},
        {123, 1, QStringLiteral("unknown_") + QString::number(kFitSessionMappingStartMs),
            "running"},
    };
    for (const auto &c : cases) {
        auto parsed = parseFitBytes(activity(c.maker, c.sport));
        ASSERT_TRUE(parsed.isSuccess()) << parsed.error().message.toStdString();
        // Parsing can succeed and still hold no session, so this check has to come before the
        // dereference.
        ASSERT_TRUE(parsed.value().has_value());
        const TrainingSession &s = *parsed.value();
        EXPECT_EQ(s.id, c.id) << c.maker;
        EXPECT_EQ(s.type, c.type) << c.maker;
        ASSERT_EQ(s.sessions.size(), 1u);
        EXPECT_EQ(s.sessions.front().type, c.type) << c.maker;
    }
}

} // namespace
} // namespace velmora
