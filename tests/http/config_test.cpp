/*
 * Checks the prefix put before storage names, and the configuration values taken from the build
 * and from environment variables.
 */
#include "core/foundation/config.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace velmora {
namespace {

TEST(StorageNames, the_prefix_goes_in_front_of_every_base_name_with_nothing_between)
{
    EXPECT_EQ(QString::fromLatin1(storageNamespacePrefix), "beta-");
    // An empty base name is accepted and gives the bare prefix.
    EXPECT_EQ(namespacedStorageName(""), "beta-");
    EXPECT_EQ(namespacedStorageName("app_settings"), "beta-app_settings");
    // The prefix is added without looking for one already there, so a name that has it gets it
    // twice.
    EXPECT_EQ(namespacedStorageName("beta-velmora.sqlite"), "beta-beta-velmora.sqlite");
    EXPECT_EQ(velmoraStorageDirectoryName(), "beta-velmora");
}

TEST(BuildConfiguration, is_a_development_build_with_the_assistant_prefix)
{
    const VelmoraConfig config = VelmoraConfig::fromBuildAndEnvironment();
    EXPECT_EQ(config.environment, Environment::development);
    EXPECT_EQ(config.environmentName, "development");
    EXPECT_EQ(environmentText(config.environment), "Environment.development");
    EXPECT_EQ(config.assistantPathPrefix, "/api");
    EXPECT_FALSE(config.apiBaseUrl.isEmpty());
}

TEST(BuildConfiguration, environment_variables_point_the_urls_elsewhere)
{
    // These variables belong to the whole process. They are removed right after the configuration
    // is read, before any check, so that later reads don't pick them up.
    setenv("VELMORA_API_BASE_URL", "http://127.0.0.1:4001", 1);
    setenv("VELMORA_WEB_BASE_URL", "http://127.0.0.1:4002", 1);
    setenv("VELMORA_AUTH_SERVICE_URL", "http://127.0.0.1:4003", 1);
    const VelmoraConfig overridden = VelmoraConfig::fromBuildAndEnvironment();
    unsetenv("VELMORA_API_BASE_URL");
    unsetenv("VELMORA_WEB_BASE_URL");
    unsetenv("VELMORA_AUTH_SERVICE_URL");
    // The environment is read again on each call, so this one falls back to the built-in URLs.
    const VelmoraConfig built = VelmoraConfig::fromBuildAndEnvironment();

    EXPECT_EQ(overridden.apiBaseUrl, "http://127.0.0.1:4001");
    EXPECT_EQ(overridden.webBaseUrl, "http://127.0.0.1:4002");
    EXPECT_EQ(overridden.authServiceUrl, "http://127.0.0.1:4003");
    EXPECT_NE(built.apiBaseUrl, overridden.apiBaseUrl);
    // None of the three variables touches the key, so it is the same in both configurations.
    EXPECT_EQ(built.authAnonKey, overridden.authAnonKey);
}

} // namespace
} // namespace velmora
