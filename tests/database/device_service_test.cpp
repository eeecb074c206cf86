/*
 * Exercises how devices are recognised: a type is inferred from a name, an existing row is looked
 * up before a new one is written, and the record converts to and from a map. Most database tests
 * pass the same identity in repeatedly and then count rows, since a wrong match shows as an extra
 * or missing row.
 */
#include "database_fixture.h"

#include "stores/database/devices/device.h"
#include "stores/database/devices/device_service.h"
#include "stores/database/polar_sensing_key.h"

#include <thread>

namespace velmora::test {
namespace {

using DB = VelmoraDatabase;

TEST(DeviceService, device_types_come_from_names_case_insensitively)
{
    // Garmin names are matched at their start, so My Edge stays unknown although it contains a
    // known word.
    const std::pair<const char *, const char *> garmin[] = {{"Edge 540", "bike_computer"},
        {"EDGE 1040", "bike_computer"}, {"Forerunner 265", "watch"}, {"fenix 7", "watch"},
        {"Instinct 2", "watch"}, {"vivoactive 5", "watch"}, {"MARQ", "watch"},
        {"Venu 3", "unknown"}, {"My Edge", "unknown"}};
    for (const auto &[name, type] : garmin)
        EXPECT_EQ(DeviceService::inferGarminDeviceType(name), type) << name;
    // Apple names match anywhere in the text, and watch wins over phone: iPhone WATCH holds both
    // words and gives watch.
    const std::pair<const char *, const char *> apple[] = {{"Apple Watch", "watch"},
        {"John's iPhone", "phone"}, {"iPhone WATCH", "watch"}, {"iPad", "unknown"}};
    for (const auto &[name, type] : apple)
        EXPECT_EQ(DeviceService::appleHealthDeviceType(name), type) << name;
}

TEST_F(DatabaseTest, find_or_create_matches_serials_models_and_apple_health_sources)
{
    DeviceService devices(*db);
    const int64_t polar = devices.getOrCreatePolarDevice(QString("A1")).value();
    EXPECT_EQ(devices.getOrCreatePolarDevice(QString("A1")).value(), polar);
    // Another unit of the same model is another device.
    const int64_t secondUnit = devices.getOrCreatePolarDevice(QString("B2")).value();
    EXPECT_NE(secondUnit, polar);
    // Without a serial number the model decides; an empty serial is no serial.
    const int64_t noSerial = devices.getOrCreatePolarDevice(QString()).value();
    // Either Polar row is a valid match, so the check accepts both, and the count of 2 shows that
    // no third was written.
    EXPECT_TRUE(noSerial == polar || noSerial == secondUnit);
    EXPECT_EQ(count("devices"), 2);

    const int64_t oura = devices.getOrCreateOuraDevice().value();
    EXPECT_EQ(devices.getOrCreateOuraDevice().value(), oura);
    auto ring = db->selectFirst(DB::devices(), Where::equals({{"id", oura}}));
    EXPECT_EQ(ring.value()->value(u"serialNumber"), Value(""));
    EXPECT_TRUE(ring.value()->value(u"manufacturerId").isNull());

    const int64_t watch
        = devices.getOrCreateAppleHealthDevice(QString("uuid-1"), "Apple Watch").value();
    // A different source id with the same name finds the same row: here the name decides, not the
    // id.
    EXPECT_EQ(
        devices.getOrCreateAppleHealthDevice(QString("uuid-2"), "Apple Watch").value(), watch);
    const int64_t edge = devices.getOrCreateGarminDeviceFromName("Edge 540").value();
    auto edgeRow = db->selectFirst(DB::devices(), Where::equals({{"id", edge}}));
    EXPECT_EQ(Device::fromRow(*edgeRow.value()),
        Device(edge, "", std::nullopt, "Garmin", "Edge 540", "bike_computer"));
    EXPECT_EQ(count("devices"), 5);
}

TEST_F(DatabaseTest, concurrent_find_or_create_of_one_device_yields_one_row)
{
    // Runs before the threads exist, so they do not race for this test's first statement, and a
    // failed ASSERT cannot return while a thread is still joinable, which would end the program.
    ASSERT_TRUE(db->select("SELECT 1"));
    std::vector<std::thread> threads;
    std::vector<int64_t> ids(8);
    // Each thread writes only its own element of a vector sized beforehand, so the results need no
    // lock. The index is captured by value because the loop changes it.
    for (size_t i = 0; i < ids.size(); ++i)
        threads.emplace_back([&, i] {
            DeviceService devices(*db);
            ids[i] = devices.findOrCreateDevice("watch", "Garmin", "Garmin Device").value();
        });
    for (auto &t : threads)
        t.join();
    for (int64_t id : ids)
        EXPECT_EQ(id, ids.front());
    EXPECT_EQ(count("devices"), 1);
}

TEST(DeviceRecord, map_text_and_equality_leave_out_the_manufacturer_id)
{
    const Device a(7, "SN", QString("m-1"), "Polar", "Vantage", "watch");
    const Device b(7, "SN", QString("m-2"), "Polar", "Vantage", "watch");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_EQ(a.toString(),
        "Device(id: 7, serialNumber: SN, manufacturer: Polar, product: "
        "Vantage, deviceType: watch)");
    EXPECT_EQ(a.toMap().keys(),
        QStringList({"id", "serial_number", "manufacturer", "product", "device_type"}));
    const Device unsaved(std::nullopt, "", std::nullopt, "Oura", "Oura Ring", "ring");
    EXPECT_TRUE(unsaved.toMap().value(u"id").isNull());
    EXPECT_NE(unsaved, unsaved.copyWith(3));
    auto back = Device::fromMap(a.toMap());
    ASSERT_TRUE(back);
    // The manufacturer id m-1 is lost on the way through the map, yet the copy equals a because
    // equality ignores that field.
    EXPECT_EQ(back.value(), a);
    EXPECT_FALSE(back.value().manufacturerId());
    // Reading back demands an id and fields of the right kind: a null id and a number as product
    // both fail instead of being converted.
    EXPECT_FALSE(Device::fromMap(unsaved.toMap()));
    ValueMap wrong = a.toMap();
    wrong.insert("product", 5);
    EXPECT_FALSE(Device::fromMap(wrong));
}

TEST_F(DatabaseTest, polar_sensing_rows_keep_one_key_per_date_whatever_comes_first)
{
    const DateTime day = DateTime::local(2024, 5, 1);
    const QString key = polarSensingEntityKey(day, "dev-1");
    EXPECT_EQ(key, "2024-05-01T00:00:00.000_dev-1");
    // The same instant in UTC gives the same text, so the key is built from local time.
    EXPECT_EQ(polarSensingEntityKey(day.toUtc(), "dev-1"), key);
    // The key holds date and device but not the measurement type, so the second upsert lands on
    // the row of the first.
    for (const char *firstType : {"body_temp", "spo2"}) {
        SCOPED_TRACE(firstType);
        ASSERT_TRUE(db->upsert(Companion::insert(DB::polarSensingEntities(),
            {{"id", polarSensingEntityKey(day, "dev-1")}, {"date", day},
                {"sourceDeviceId", "dev-1"}, {"measurementType", firstType}})));
    }
    EXPECT_EQ(count("polar_sensing_entities"), 1);
}

} // namespace
} // namespace velmora::test
