#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <ctime>

// Every test executable runs offscreen, in a zone with daylight saving, with an application
// object, so network, timers, widgets and queued signals behave as in the program.
int main(int argc, char **argv)
{
    setenv("TZ", "Europe/Helsinki", 1);
    tzset();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
