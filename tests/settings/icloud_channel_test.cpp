/*
 * Checks both ends of the iCloud channel: the host handler that answers from a container folder,
 * and the client that turns its replies into results for the program. A call goes from the client
 * through the registry to whichever handler is registered, and the tests swap that handler or
 * change the folder behind it. They keep three outcomes apart: an answer, an error reply that the
 * client logs and reads as "no", and a failure that is passed on.
 */
#include "core/foundation/icloud/icloud_channel_handler.h"
#include "core/foundation/icloud/icloud_service.h"
#include "settings_test_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace velmora {
namespace {

class ICloudChannelTest : public test::TempDirTest
{
protected:
    MethodChannelRegistry channels;
    test::RecordingLogger logger;
    // The client is built from channels and logger, so both have to be declared above it: members
    // are constructed in the order of their declaration.
    ICloudService client {channels, logger};
    QString container;

    // The callback reads container when it is called, not when it is registered. It captures this,
    // so the handler must not be called after the fixture is gone. An empty container stands for
    // no folder.
    void registerHost()
    {
        registerICloudChannelHandler(channels, [this] { return container; });
    }
};

TEST_F(ICloudChannelTest, without_a_named_folder_icloud_is_unavailable_with_the_host_error)
{
    registerHost();
    EXPECT_FALSE(client.isICloudAvailable().value());
    const auto reply
        = channels.invokeMethod(kICloudChannelName, QStringLiteral("getICloudDocumentsPath"));
    ASSERT_TRUE(reply.isFailure());
    EXPECT_EQ(reply.error().code, "ICLOUD_UNAVAILABLE");
    EXPECT_EQ(reply.error().message, "iCloud is not available");

    const auto path = client.getICloudDocumentsPath();
    ASSERT_TRUE(path.isSuccess());
    EXPECT_FALSE(path.value().has_value());
    // There is one line although three calls were made: a plain "false" is not an error, and the
    // call made directly on the registry bypasses the client and its logging.
    ASSERT_EQ(logger.lines().size(), 1u);
    EXPECT_EQ(logger.lines()[0].message, "Error getting iCloud path: iCloud is not available");
}

TEST_F(ICloudChannelTest, a_named_folder_answers_its_documents_folder_and_creates_it)
{
    container = path(QStringLiteral("drive"));
    // Only the container is made here. Documents is left out so that the handler has to create it.
    QDir().mkpath(container);
    registerHost();
    EXPECT_TRUE(client.isICloudAvailable().value());
    const auto documents = client.getICloudDocumentsPath();
    ASSERT_TRUE(documents.isSuccess() && documents.value().has_value());
    EXPECT_EQ(*documents.value(), QDir(container).filePath("Documents"));
    EXPECT_TRUE(QFileInfo(*documents.value()).isDir());
    // A second call asks again and gives the same answer.
    EXPECT_EQ(client.getICloudDocumentsPath().value(), documents.value());
    EXPECT_TRUE(logger.lines().empty());
}

TEST_F(ICloudChannelTest, a_named_folder_that_is_not_there_is_not_recreated)
{
    // The path is set but never created. If the handler made it, an unmounted drive would look
    // available and files would go into an ordinary folder.
    container = path(QStringLiteral("unmounted/drive"));
    registerHost();
    EXPECT_FALSE(client.getICloudDocumentsPath().value().has_value());
    EXPECT_FALSE(QFileInfo::exists(container));
}

TEST_F(ICloudChannelTest, a_file_standing_at_the_documents_path_is_answered_unchanged)
{
    container = path(QStringLiteral("drive"));
    // The handler asks only whether something exists at the path, not whether it is a folder, so a
    // plain file gives the same answer as a directory.
    test::writeText(QDir(container).filePath("Documents"), "x");
    registerHost();
    EXPECT_EQ(*client.getICloudDocumentsPath().value(), QDir(container).filePath("Documents"));
}

TEST_F(ICloudChannelTest, a_documents_folder_that_cannot_be_made_is_a_directory_error)
{
    container = path(QStringLiteral("drive"));
    QDir().mkpath(container);
    // A dangling link holds the name: nothing "exists" there, yet no folder can be made.
    ASSERT_TRUE(
        QFile::link(path(QStringLiteral("missing/target")), QDir(container).filePath("Documents")));
    registerHost();
    const auto reply
        = channels.invokeMethod(kICloudChannelName, QStringLiteral("getICloudDocumentsPath"));
    ASSERT_TRUE(reply.isFailure());
    EXPECT_EQ(reply.error().code, "DIRECTORY_ERROR");
    EXPECT_EQ(reply.error().message, "Failed to create iCloud directory");
    EXPECT_TRUE(client.isICloudAvailable().value()); // the two questions are independent
}

TEST_F(ICloudChannelTest, other_method_names_are_not_implemented_case_sensitively)
{
    registerHost();
    // The first two names differ from real ones only in the case of their letters, so a lookup
    // that ignored case would answer them.
    for (const char *method : {"isicloudavailable", "GetICloudDocumentsPath", "deleteEverything"}) {
        const auto reply = channels.invokeMethod(kICloudChannelName, QString::fromLatin1(method));
        ASSERT_TRUE(reply.isFailure()) << method;
        EXPECT_EQ(reply.error().code, kMethodNotImplemented) << method;
    }
}

TEST_F(ICloudChannelTest, a_host_without_the_channel_fails_both_calls_unlogged)
{
    // No handler is registered here. That is passed on as a failure, whereas an error reply from a
    // host that does answer is logged and read as "no".
    EXPECT_TRUE(client.isICloudAvailable().isFailure());
    EXPECT_TRUE(client.getICloudDocumentsPath().isFailure());
    EXPECT_TRUE(logger.lines().empty());
}

TEST_F(ICloudChannelTest, client_reads_error_replies_as_no_and_wrong_kinds_as_failures)
{
    // A handler of the test's own takes the host's place: it answers the availability question
    // with a coded error and the path question with 42, a value of the wrong kind.
    channels.setMethodCallHandler(
        kICloudChannelName, [](const QString &method, const Value &) -> Result<Value> {
            if (method == QLatin1String("isICloudAvailable"))
                return Failure(
                    QStringLiteral("boom"), FailureKind::channel, QStringLiteral("SOME_ERROR"));
            return Value(42);
        });
    EXPECT_FALSE(client.isICloudAvailable().value());
    EXPECT_EQ(logger.lines().at(0).message, "Error checking iCloud availability: boom");
    EXPECT_TRUE(client.getICloudDocumentsPath().isFailure());

    // Replaces the handler above. The same empty value means different things to the two calls:
    // for the path it says there is no folder, while for availability it is no answer at all.
    channels.setMethodCallHandler(kICloudChannelName,
        [](const QString &, const Value &) -> Result<Value> { return Value(); });
    EXPECT_TRUE(client.isICloudAvailable().isFailure()); // an empty answer is not "false"
    EXPECT_FALSE(client.getICloudDocumentsPath().value().has_value());
}

TEST_F(ICloudChannelTest, the_environment_variable_names_the_container)
{
    container = path(QStringLiteral("env_drive"));
    QDir().mkpath(container);
    // The variable belongs to the whole process, so it has to be unset again below or later tests
    // would see it.
    qputenv(kICloudDirectoryEnvironmentVariable, container.toUtf8());
    registerICloudChannelHandler(channels);
    EXPECT_EQ(*client.getICloudDocumentsPath().value(), QDir(container).filePath("Documents"));
    qunsetenv(kICloudDirectoryEnvironmentVariable);
    // The handler is still the one registered above, so a "no" now shows that the variable is read
    // at each call and not once at registration.
    EXPECT_FALSE(client.isICloudAvailable().value());
}

} // namespace
} // namespace velmora
