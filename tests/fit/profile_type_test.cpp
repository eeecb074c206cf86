/*
 * Checks how raw profile numbers turn into enum values and how those turn into text. The
 * manufacturer and product lookups answer a number without an entry with their unknown member,
 * while the file type lookup returns an empty result, so callers have to handle the two
 * differently.
 */
#include "models/fit/profile/profile_type.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(FitProfileTypes, manufacturer_numbers_and_unknown_ones)
{
    EXPECT_EQ(manufacturerFromValue(1), Manufacturer::garmin);
    EXPECT_EQ(manufacturerFromValue(123), Manufacturer::polarElectro);
    EXPECT_EQ(manufacturerFromValue(5759), Manufacturer::actigraphcorp);
    // The gaps include a negative number and 70000, which does not fit in 16 bits.
    for (int gap : {74, 153, 256, 333, -5, 70000})
        EXPECT_EQ(manufacturerFromValue(gap), Manufacturer::unknown) << gap;
    EXPECT_EQ(toText(Manufacturer::garmin), QStringLiteral("Manufacturer.garmin"));
    EXPECT_EQ(toText(Manufacturer::unknown), QStringLiteral("Manufacturer.unknown"));
}

TEST(FitProfileTypes, garmin_products_and_file_types)
{
    EXPECT_EQ(garminProductFromValue(65534), GarminProduct::connect);
    EXPECT_EQ(toText(GarminProduct::connect), QStringLiteral("GarminProduct.connect"));
    EXPECT_EQ(garminProductFromValue(17), GarminProduct::unknown);
    EXPECT_EQ(toText(garminProductFromValue(17)), QStringLiteral("GarminProduct.unknown"));

    EXPECT_EQ(fileTypeFromValue(4), FileType::activity);
    EXPECT_EQ(fileTypeFromValue(5), FileType::workout);
    EXPECT_EQ(fileTypeFromValue(254), FileType::mfgRangeMax);
    for (int gap : {0, 8, 12})
        EXPECT_FALSE(fileTypeFromValue(gap)) << gap;
    EXPECT_EQ(toText(FileType::activity), QStringLiteral("FileType.activity"));
}

} // namespace
} // namespace velmora
