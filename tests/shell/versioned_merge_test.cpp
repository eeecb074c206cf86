/*
 * Checks how a local and a cloud list of the same kind of record are merged by key, and how
 * version fields are read from and written to maps. Test records carry a side label besides their
 * key, so a result such as "B:C" tells which copy survived and not only that the key did. Times
 * decide first, updatedAt before createdAt; file versions and the chosen resolution count when
 * neither copy has a time.
 */
#include "core/foundation/utils/versioned_record.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The merge reads versions through versionFields(); the key is not part of that interface and
// reaches the merge through a function.
struct Record : Versionable
{
    QString key;
    QString side;
    VersionFields version;
    VersionFields versionFields() const override { return version; }
};

DateTime at(int day, int hour = 0)
{
    return DateTime::local(2024, 3, day, hour);
}

// Everything but key and side may be left out, so a case names only the fields its rule needs. The
// order here is updated, created, file version, while VersionFields begins with the file version.
Record rec(QString key, QString side, std::optional<DateTime> updated = {},
    std::optional<DateTime> created = {}, std::optional<QString> fileVersion = {})
{
    Record r;
    r.key = std::move(key);
    r.side = std::move(side);
    r.version = VersionFields {std::move(fileVersion), updated, created};
    return r;
}

QStringList describe(const std::vector<Record> &records)
{
    QStringList out;
    for (const Record &r : records)
        out << r.key + ":" + r.side;
    return out;
}

// Without a resolution the local copy is preferred, so tests that pass none may rely on that for
// records without times.
std::vector<Record> merge(const std::vector<Record> &local, const std::vector<Record> &cloud,
    MissingVersionResolution resolution = MissingVersionResolution::preferLocal)
{
    return mergeVersionedCollectionsByKey<Record>(
        local, cloud, [](const Record &r) { return r.key; }, resolution);
}

// One key on each side, so the result has a single entry whose label names the winner.
TEST(VersionedMerge, newer_copy_wins_by_the_first_rule_that_applies)
{
    using R = MissingVersionResolution;
    struct Case
    {
        const char *name;
        Record local, cloud;
        R resolution;
        QString winner;
    };
    // Equal updatedAt values end the comparison: the local copy wins although the cloud's
    // createdAt is later, day 5 against day 1. An updatedAt on one side only is ignored, even day
    // 9, and createdAt decides, day 2 over day 1. The cloud preference applies when both copies
    // have a file version; with one version, the copy that has it wins.
    const Case cases[] = {
        {"cloud updated later", rec("k", "L", at(1)), rec("k", "C", at(2)), R::preferLocal, "C"},
        {"equal updatedAt keeps local despite createdAt", rec("k", "L", at(2), at(1)),
            rec("k", "C", at(2), at(5)), R::preferLocal, "L"},
        {"same instant in two zones is equal", rec("k", "L", at(2)), rec("k", "C", at(2).toUtc()),
            R::preferLocal, "L"},
        {"updatedAt on one side only: createdAt decides", rec("k", "L", at(9), at(1)),
            rec("k", "C", std::nullopt, at(2)), R::preferLocal, "C"},
        {"no times, both versioned, prefer local", rec("k", "L", {}, {}, "v1"),
            rec("k", "C", {}, {}, "v2"), R::preferLocal, "L"},
        {"no times, both versioned, prefer cloud", rec("k", "L", {}, {}, "v1"),
            rec("k", "C", {}, {}, "v2"), R::preferCloudWhenBothVersioned, "C"},
        {"no times, only cloud versioned", rec("k", "L"), rec("k", "C", {}, {}, "v2"),
            R::preferCloudWhenBothVersioned, "C"},
        {"no times, only local versioned", rec("k", "L", {}, {}, "v1"), rec("k", "C"),
            R::preferCloudWhenBothVersioned, "L"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            describe(merge({c.local}, {c.cloud}, c.resolution)), QStringList {"k:" + c.winner})
            << c.name;
}

// createdAt favours the local copy, day 5 over day 1, and the secondary time the cloud's, day 9
// over day 8, so the winner shows which was asked first.
TEST(VersionedMerge, secondary_timestamp_decides_before_created_at)
{
    const Record local = rec("k", "L", std::nullopt, at(5));
    const Record cloud = rec("k", "C", std::nullopt, at(1));
    const auto secondary
        = [](const Record &r) -> std::optional<DateTime> { return r.side == "C" ? at(9) : at(8); };
    // Addresses are compared because the function returns a reference to one of its arguments and
    // no copy. Both records therefore have to outlive the result.
    EXPECT_EQ(&selectNewestVersionedItem<Record>(
                  local, cloud, MissingVersionResolution::preferLocal, secondary),
        &cloud);
    EXPECT_EQ(&selectNewestVersionedItem<Record>(local, cloud), &local);
}

// B keeps its place in the local order although the cloud's copy wins; only keys unknown locally
// are appended.
TEST(VersionedMerge, result_is_local_order_then_cloud_only_records)
{
    const auto merged
        = merge({rec("A", "L"), rec("B", "L", at(1))}, {rec("B", "C", at(2)), rec("C", "C")});
    EXPECT_EQ(describe(merged), (QStringList {"A:L", "B:C", "C:C"}));
    EXPECT_EQ(describe(merge({}, {rec("X", "C"), rec("Y", "C")})), (QStringList {"X:C", "Y:C"}));
    EXPECT_EQ(describe(merge({rec("X", "L")}, {})), QStringList {"X:L"});
}

// Without reducing duplicates first, a key held twice in one list would come out twice.
TEST(VersionedMerge, duplicate_keys_in_one_list_give_one_merged_record)
{
    // Two local copies of K and a newer cloud K: one K, the cloud's.
    auto merged = merge({rec("K", "L1", at(1)), rec("K", "L2", at(2))}, {rec("K", "C", at(3))});
    EXPECT_EQ(describe(merged), QStringList {"K:C"});

    // Duplicates on one side reduce to their newest copy, at the first one's place.
    merged = merge({rec("K", "L1", at(1)), rec("A", "L"), rec("K", "L2", at(2))},
        {rec("Z", "C1", at(1)), rec("Z", "C2", at(4))});
    // K goes to L2, day 2 over day 1, but stands where L1 stood, ahead of A. Z exists only in the
    // cloud list and is reduced the same way, day 4 over day 1.
    EXPECT_EQ(describe(merged), (QStringList {"K:L2", "A:L", "Z:C2"}));
}

TEST(VersionFields, map_form_round_trips_and_rejects_bad_values)
{
    // One local and one UTC time, with different fractions, so that both written forms are
    // covered: local without a suffix and with three digits for 5 ms, UTC with "Z" and six digits
    // for 6 ms and 7 µs.
    const VersionFields fields {
        "f-1", DateTime::local(2024, 3, 1, 10, 0, 0, 5), DateTime::utc(2024, 1, 2, 3, 4, 5, 6, 7)};
    const ValueMap map = fields.toMap();
    EXPECT_EQ(map.keys(), (QStringList {"fileVersion", "updatedAt", "createdAt"}));
    EXPECT_EQ(map.value(u"updatedAt"), Value("2024-03-01T10:00:00.005"));
    EXPECT_EQ(map.value(u"createdAt"), Value("2024-01-02T03:04:05.006007Z"));
    const auto parsed = VersionFields::parse(map);
    ASSERT_TRUE(parsed.isSuccess());
    EXPECT_EQ(parsed.value().updatedAt, fields.updatedAt);
    EXPECT_EQ(parsed.value().createdAt, fields.createdAt);

    // A record from before the version fields: nothing read, nothing written back.
    const auto old = VersionFields::parse(ValueMap {{"name", "x"}, {"updatedAt", nullptr}});
    // A null counts as absent and the unknown "name" is ignored. Absent fields are left out of the
    // map and not written as nulls, so it is empty.
    ASSERT_TRUE(old.isSuccess());
    EXPECT_TRUE(old.value().toMap().isEmpty());

    // A value that is present but unreadable, or of the wrong type, is a failure and not a missing
    // version; treated as missing, it would silently change which copy wins.
    EXPECT_TRUE(VersionFields::parse(ValueMap {{"updatedAt", "yesterday"}}).isFailure());
    EXPECT_TRUE(VersionFields::parse(ValueMap {{"createdAt", 5}}).isFailure());
    EXPECT_TRUE(VersionFields::parse(ValueMap {{"fileVersion", 2}}).isFailure());
}

// The values stand in the order file version, updatedAt, createdAt. Equal times are not newer. In
// the third line only the local side has updatedAt, so createdAt decides, day 5 over day 4. With
// no times at all the answer is false.
TEST(VersionFields, local_newer_test_uses_updated_then_created)
{
    EXPECT_TRUE(isLocalVersionNewerThanCloud({{}, at(3), {}}, {{}, at(2), {}}));
    EXPECT_FALSE(isLocalVersionNewerThanCloud({{}, at(2), {}}, {{}, at(2), {}}));
    EXPECT_TRUE(isLocalVersionNewerThanCloud({{}, at(3), at(5)}, {{}, std::nullopt, at(4)}));
    EXPECT_FALSE(isLocalVersionNewerThanCloud({}, {}));
}

} // namespace
} // namespace velmora
