// The program's own start-up over a temporary HOME: where its files land, what a restart finds.
#include "shell/navigation/base_navigation.h"
#include "shell/navigation/velmora_app.h"
#include "support/app_composition_fixture.h"
#include "support/fake_backend.h"

#include <QDir>

namespace velmora::test {
namespace {

using StartupComposition = AppCompositionTest;

TEST_F(StartupComposition, the_program_keeps_its_files_under_home_and_finds_them_after_a_restart)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_NE(navigation(), nullptr);
    EXPECT_TRUE(dataDirectory().startsWith(homePath())) << dataDirectory().toStdString();
    EXPECT_TRUE(settingsDirectory().startsWith(homePath())) << settingsDirectory().toStdString();
    EXPECT_NE(showPage(0), nullptr);
    const QStringList stores = QDir(dataDirectory()).entryList(QDir::Files);
    EXPECT_FALSE(stores.isEmpty());

    // The profile written by the wizard's end is found again: no wizard after the restart.
    ASSERT_NE(restartApp({.completeOnboarding = false}), nullptr);
    EXPECT_NE(navigation(), nullptr);
    EXPECT_EQ(QDir(dataDirectory()).entryList(QDir::Files), stores);
}

} // namespace
} // namespace velmora::test
