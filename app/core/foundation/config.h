// Shell services without a window: value types (the source catalogue among them), registry,
// logging, texts, HTTP client, the iCloud channel; and the pure training-load formulas that the
// sample store and analytics share.
#pragma once

#include <QString>

namespace velmora {

/// Environments a build can be made for.
enum class Environment { development };

/// "Environment.<name>".
QString environmentText(Environment environment);
/// The bare name ("development").
QString environmentName(Environment environment);

/// What a build fixes: the backend and hosted sign-in endpoints, the environment and the
/// storage namespace. The endpoint values come from the CMake cache (VELMORA_API_BASE_URL,
/// VELMORA_WEB_BASE_URL, VELMORA_AUTH_SERVICE_URL, VELMORA_AUTH_ANON_KEY,
/// VELMORA_INTERVALS_BASE_URL); the environment variables of the same names override the four
/// URLs at run time, so tests and local stand-ins can point the application at 127.0.0.1.
struct VelmoraConfig
{
    QString apiBaseUrl;
    QString webBaseUrl;
    Environment environment = Environment::development;
    QString environmentName;
    QString authServiceUrl;
    QString authAnonKey;
    /// The intervals.icu REST API root ("https://intervals.icu/api/v1").
    QString intervalsBaseUrl;
    /// Put in front of the assistant's paths when the user has configured no assistant URL.
    QString assistantPathPrefix;
    /// The program's version ("0.1.0", the project's in CMake): what the update check compares
    /// with the newest one and the sidebar and the settings page show.
    QString version;

    /// The configuration of this build, made on first use and shared.
    static const VelmoraConfig &beta();
    /// A fresh configuration from the build settings and the current environment variables.
    static VelmoraConfig fromBuildAndEnvironment();
};

/// Keeps the stored data of one build apart from other builds on the same machine.
inline constexpr const char *storageNamespacePrefix = "beta-";

/// The namespace prefix followed by name, nothing in between (a prefixed name gets it twice).
QString namespacedStorageName(const QString &name);

/// The data directory's name: namespacedStorageName("velmora").
QString velmoraStorageDirectoryName();

} // namespace velmora
