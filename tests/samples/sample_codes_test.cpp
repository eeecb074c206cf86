/*
 * Pins the integer codes and text forms that stand for sources, sleep phases, activity classes and
 * domain types, and the numeric ids the store hands out for text keys. The code tests are plain
 * calls and need no store. The mapping tests open one through the fixture, so they start without
 * mappings and can name the first session ids outright. They then check that asking again, singly
 * or in a batch, leads back to the id given first.
 */
#include "sample_store_fixture.h"
#include "stores/samples/domain_type.h"
#include "stores/samples/duckdb/duckdb_util.h"
#include "stores/samples/duckdb/mapping/sample_mapping.h"

namespace velmora {
namespace {

using test::SampleStoreTest;

TEST(SampleCodes, source_keys_and_codes_round_trip)
{
    const std::vector<std::pair<QString, int>> table = {{"polar", 0}, {"oura", 1}, {"garmin", 2},
        {"velmora", 3}, {"apple_health", 4}, {"intervals", 5}};
    for (const auto &[key, code] : table) {
        EXPECT_EQ(sourceToInt(key), code);
        EXPECT_EQ(intToSource(code), key);
        EXPECT_EQ(IntegrationTypeConverter().toSql(key), code);
    }
    EXPECT_EQ(formatSourceInt("apple_health"), "4");
    // Names match by exact case, so "Polar" is not "polar": it gets 6, one past the last known
    // code, which reads back as "unknown".
    EXPECT_EQ(sourceToInt("Polar"), 6);
    EXPECT_EQ(intToSource(6), "unknown");
    EXPECT_EQ(intToSource(-1), "unknown");
    // Each quote is doubled on its own, so the pair already in the input becomes four; escaping a
    // text twice would change it.
    EXPECT_EQ(escapeSql("a'b''c"), "a''b''''c");
}

TEST(SampleCodes, sleep_phase_codes_round_trip_from_every_input_form)
{
    for (SleepPhase p : {SleepPhase::rem, SleepPhase::deep, SleepPhase::light, SleepPhase::awake}) {
        EXPECT_EQ(sleepPhaseFromCode(sleepPhaseToCode(p)), p);
        EXPECT_EQ(sleepPhaseFromPosition(int(p)), p);
        EXPECT_EQ(sleepPhaseFromName(sleepPhaseName(p)), p);
    }
    // Code 0 still gives a phase, whereas a position may give none, as 4 does.
    EXPECT_EQ(sleepPhaseFromCode(0), SleepPhase::awake);
    EXPECT_EQ(sleepPhaseFromPosition(4), std::nullopt);
}

TEST(SampleCodes, activity_class_names_and_digits_share_one_code)
{
    const std::vector<std::pair<QString, int>> table
        = {{"non_wear", 0}, {"rest", 1}, {"inactive", 2}, {"low", 3}, {"medium", 4}, {"high", 5}};
    for (const auto &[name, code] : table) {
        EXPECT_EQ(activityClassToCode(*activityClassFromText(name)), code);
        EXPECT_EQ(activityClassToCode(*activityClassFromText(QString::number(code))), code);
        EXPECT_EQ(activityClassName(*activityClassFromCode(code)), name);
    }
    // Text is matched without its outer spaces and in any case; "6" is one above the highest class
    // and gives no value.
    EXPECT_EQ(activityClassFromText(" High "), ActivityClass::high);
    EXPECT_EQ(activityClassFromText("6"), std::nullopt);
}

TEST(SampleCodes, domain_type_text_form)
{
    EXPECT_EQ(domainTypeText(DomainType::activity), "DomainType.activity");
    // Moving this enumerator within the enum changes its number and fails here.
    EXPECT_EQ(int(DomainType::activity), 2);
    EXPECT_EQ(domainTypeFromText("DomainType.stress"), DomainType::stress);
    // The type prefix is part of the text form, so a bare name is not accepted.
    EXPECT_EQ(domainTypeFromText("stress"), std::nullopt);
}

TEST_F(SampleStoreTest, mapping_ids_are_stable_per_key_and_scoped_by_source)
{
    auto con = service->getConnection().value();
    EXPECT_EQ(getOrCreateDuckDbSessionId(*con, "s1").value(), 1);
    EXPECT_EQ(getOrCreateDuckDbSessionId(*con, "s1").value(), 1);
    EXPECT_EQ(count("session_mapping"), 1);
    // Night ids are unique only within a source: "n1" from two sources must give two ids.
    const int64_t oura = getOrCreateDuckDbSleepId(*con, "oura", "n1").value();
    const int64_t garmin = getOrCreateDuckDbSleepId(*con, "garmin", "n1").value();
    EXPECT_NE(oura, garmin);
    EXPECT_EQ(getOrCreateDuckDbSleepId(*con, "oura", "n1").value(), oura);
    // The key must come back with its single quote as given, neither doubled nor cut, and its
    // source as the integer code, 0 for polar.
    const int64_t quoted = getOrCreateDuckDbActivityId(*con, "polar", "a'b").value();
    auto r = rows(
        "SELECT sqlite_activity_id, source FROM activity_mapping WHERE duckdb_activity_id = ?",
        {Value(quoted)});
    EXPECT_EQ(r.rows[0][0].toString(), "a'b");
    EXPECT_EQ(r.rows[0][1].toInt(), 0);
}

TEST_F(SampleStoreTest, a_session_id_is_the_same_whatever_the_caller_expected)
{
    auto con = service->getConnection().value();
    ASSERT_EQ(getOrCreateDuckDbSessionId(*con, "stored").value(), 1);
    struct Case
    {
        const char *session;
        ExpectedSessionId expected;
        bool created;
    };
    // The cases run in order on one store: the first "fresh" creates the mapping and the second
    // finds it, though both expect a new one.
    const Case cases[] = {
        {"stored", ExpectedSessionId::new_, false},
        {"stored", ExpectedSessionId::stored, false},
        {"fresh", ExpectedSessionId::new_, true},
        {"fresh", ExpectedSessionId::new_, false},
        {"other", ExpectedSessionId::stored, true},
    };
    std::map<QString, int64_t> ids {{"stored", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(
            std::string(c.session) + (c.expected == ExpectedSessionId::new_ ? " new" : ""));
        // Starts as the opposite of the expected answer, so a call that left the flag unwritten
        // would fail.
        bool created = !c.created;
        auto id = getOrCreateDuckDbSessionId(*con, c.session, &created, c.expected);
        ASSERT_TRUE(id.isSuccess()) << id.error().message.toStdString();
        EXPECT_EQ(created, c.created);
        // emplace keeps an id already noted for the name, so a later call is compared with the
        // first one's id.
        EXPECT_EQ(id.value(), ids.emplace(c.session, id.value()).first->second);
    }
    EXPECT_EQ(count("session_mapping"), 3);
    std::set<int64_t> distinct;
    for (const auto &entry : ids)
        distinct.insert(entry.second);
    EXPECT_EQ(distinct.size(), ids.size());
}

TEST_F(SampleStoreTest, a_batch_of_session_ids_matches_one_at_a_time_whatever_was_expected)
{
    auto con = service->getConnection().value();
    ASSERT_EQ(getOrCreateDuckDbSessionId(*con, "stored").value(), 1);
    ASSERT_EQ(getOrCreateDuckDbSessionId(*con, "kept").value(), 2);
    struct Entry
    {
        const char *session;
        ExpectedSessionId expected;
        bool created;
    };
    using E = ExpectedSessionId;
    // Each batch runs after the ones above it, so "fresh" is stored by the second one.
    const std::vector<std::vector<Entry>> batches = {
        {{"stored", E::new_, false}, {"fresh", E::new_, true}, {"kept", E::stored, false},
            {"other", E::stored, true}},
        {{"fresh", E::new_, false}, {"third", E::new_, true}, {"stored", E::stored, false}},
        {{"fourth", E::stored, true}},
        {},
    };
    std::map<QString, int64_t> ids {{"stored", 1}, {"kept", 2}};
    for (size_t b = 0; b < batches.size(); ++b) {
        SCOPED_TRACE("batch " + std::to_string(b));
        QStringList sessions;
        std::vector<ExpectedSessionId> expected;
        for (const Entry &e : batches[b]) {
            sessions << e.session;
            expected.push_back(e.expected);
        }
        std::vector<bool> created;
        auto got = getOrCreateDuckDbSessionIds(*con, sessions, expected, &created);
        ASSERT_TRUE(got.isSuccess()) << got.error().message.toStdString();
        ASSERT_EQ(got.value().size(), batches[b].size());
        ASSERT_EQ(created.size(), batches[b].size());
        for (size_t i = 0; i < batches[b].size(); ++i) {
            const Entry &e = batches[b][i];
            SCOPED_TRACE(e.session);
            EXPECT_EQ(created[i], e.created);
            EXPECT_EQ(got.value()[i], ids.emplace(e.session, got.value()[i]).first->second);
            // Asking singly after the batch must find the very id the batch returned.
            EXPECT_EQ(getOrCreateDuckDbSessionId(*con, e.session).value(), got.value()[i]);
        }
    }
    // Six names in all, one row each: a duplicate mapping would raise the count, and a shared id
    // would shrink the set below.
    EXPECT_EQ(count("session_mapping"), int64_t(ids.size()));
    std::set<int64_t> distinct;
    for (const auto &entry : ids)
        distinct.insert(entry.second);
    EXPECT_EQ(distinct.size(), ids.size());
    // Each session needs its own expectation; two sessions with one expectation are refused.
    EXPECT_TRUE(getOrCreateDuckDbSessionIds(*con, {"a", "b"}, {E::new_}).isFailure());
}

} // namespace
} // namespace velmora
