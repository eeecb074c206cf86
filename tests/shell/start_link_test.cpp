// A link the system starts the program with: read from the arguments, handed to a running
// process when one listens, else kept for this process's own deep-link handler.
#include "core/foundation/common/start_arguments.h"
#include "core/foundation/registry/service_registry.h"
#include "features/integrations/oauth/local_link_channel.h"
#include "shell/app/startup_integrations.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QFileOpenEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <future>

namespace velmora {
namespace {

TEST(StartLink, the_first_link_of_the_own_scheme_is_the_start_link_of_a_main_window_only)
{
    struct Case
    {
        QStringList arguments;
        std::optional<QString> link;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{"--verbose"}, std::nullopt},
        {{"velmora://oauth/callback/oura?code=c&state=s"},
            "velmora://oauth/callback/oura?code=c&state=s"},
        {{"-x", "VELMORA://oauth/callback/polar", "velmora://second"},
            "VELMORA://oauth/callback/polar"},
        {{"https://example.com/velmora://x"}, std::nullopt},
        {{"multi_window", "1", "{}", "velmora://oauth/callback/oura"}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StartArguments::parse(c.arguments).deepLink, c.link)
            << c.arguments.join(' ').toStdString();
}

class StartLinkChannelTest : public ::testing::Test
{
protected:
    void TearDown() override { registry.clear(); }
    const QString name
        = QStringLiteral("velmora-start-link-test-%1").arg(QCoreApplication::applicationPid());
    ServiceRegistry registry;
};

TEST_F(StartLinkChannelTest, a_second_process_hands_its_link_to_the_listening_one_and_ends)
{
    const QStringList arguments {"velmora://oauth/callback/oura?code=c&state=s"};
    // Nobody listens: this process keeps the link and starts.
    EXPECT_FALSE(forwardStartLinkToRunningInstance(arguments, name));

    startReceivingDeepLinks(registry, {}, name);
    auto channel = registry.find<LocalLinkChannel>();
    QSignalSpy received(channel.get(), &LocalLinkChannel::linkReceived);
    // The second process runs elsewhere; here a thread of its own stands in for it.
    auto handed = std::async(
        std::launch::async, [&] { return forwardStartLinkToRunningInstance(arguments, name); });
    ASSERT_TRUE(test::waitUntil([&] { return received.count() == 1; }));
    EXPECT_TRUE(handed.get());
    EXPECT_EQ(received.at(0).at(0).toString(), arguments.front());
    // Without a link there is nothing to hand over.
    EXPECT_FALSE(forwardStartLinkToRunningInstance({"--verbose"}, name));
}

TEST_F(StartLinkChannelTest,
    the_systems_open_event_reaches_the_channel_and_a_sub_window_does_not_listen)
{
    startReceivingDeepLinks(registry, {"multi_window", "1", "{}"}, name);
    EXPECT_FALSE(registry.isRegistered<LocalLinkChannel>());

    startReceivingDeepLinks(registry, {}, name);
    auto channel = registry.find<LocalLinkChannel>();
    QSignalSpy received(channel.get(), &LocalLinkChannel::linkReceived);
    QFileOpenEvent other(QUrl("file:///tmp/ride.fit"));
    QCoreApplication::sendEvent(qApp, &other);
    QFileOpenEvent link(QUrl("velmora://oauth/callback/garmin?code=c&state=s"));
    QCoreApplication::sendEvent(qApp, &link);
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toString(), "velmora://oauth/callback/garmin?code=c&state=s");
}

} // namespace
} // namespace velmora
