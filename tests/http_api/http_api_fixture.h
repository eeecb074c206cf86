/*
 * Provides the base for tests that talk to the HTTP API over a real socket. A test fills in the
 * services, calls startServer and sends requests through the client; TearDown stops the server.
 * The planning store can supply the template and session services from memory.
 */
#pragma once

#include "core/foundation/types/json.h"
#include "query/engine/http_api/http_api_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <mutex>

namespace velmora::test {

/// Template and planned-session stores in memory, as the API's services see them.
struct InMemoryPlanning
{
    std::mutex mutex;
    QueryRows templates;
    QueryRows sessions;
    int failSessionSaves = 0; // the next n saves fail

    void install(HttpApiServices &s)
    {
        // The installed functions capture this, so the store must outlive whatever calls them.
        // Reads return a copy made under the lock.
        s.templates = [this]() -> Result<QueryRows> {
            std::lock_guard lock(mutex);
            return templates;
        };
        s.saveTemplate = [this](const ValueMap &t) -> VoidResult {
            std::lock_guard lock(mutex);
            templates.push_back(t);
            return {};
        };
        s.plannedSessions = [this]() -> Result<QueryRows> {
            std::lock_guard lock(mutex);
            return sessions;
        };
        s.savePlannedSession = [this](const ValueMap &p) -> VoidResult {
            std::lock_guard lock(mutex);
            // Counts down and returns before the push, so a failed save stores nothing. With a
            // value of 2, two saves fail and the third succeeds.
            if (failSessionSaves > 0) {
                --failSessionSaves;
                return Failure(QStringLiteral("disk full"));
            }
            sessions.push_back(p);
            return {};
        };
    }
};

/// One real server on 127.0.0.1 at a free port and a client talking to it.
class HttpApiServerTest : public ::testing::Test
{
protected:
    void startServer(std::optional<BasicAuthConfig> auth = std::nullopt)
    {
        // Port 0 lets the system choose a free one, so the client can be built only after start,
        // when the real port is known.
        server = std::make_unique<HttpApiServer>(services, auth, 0, limits);
        ASSERT_TRUE(server->start().isSuccess());
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }

    void TearDown() override
    {
        if (server)
            server->stop();
    }

    static Value body(const httplib::Result &r)
    {
        // The result must hold a response. A body that isn't JSON is reported as a test failure
        // and yields an empty Value, so the caller can carry on.
        auto parsed = parseJson(QString::fromStdString(r->body));
        EXPECT_TRUE(parsed.isSuccess()) << r->body;
        return parsed ? parsed.value() : Value();
    }

    static QString message(const httplib::Result &r) { return body(r)["message"].toString(); }

    HttpApiServices services;
    HttpConnectionLimits limits;
    InMemoryPlanning planning;
    std::unique_ptr<HttpApiServer> server;
    std::unique_ptr<httplib::Client> client;
};

} // namespace velmora::test
