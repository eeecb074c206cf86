#pragma once

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/json.h"
#include "core/foundation/types/value.h"
#include "query/engine/http_api/http_api_server.h"
#include "query/engine/http_api/http_api_startup.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>
#include <httplib.h>

namespace velmora::test {

/// The rows the local HTTP API's query answers for the variables over [first, last), asked as a
/// user's tool asks it, over the program's registry; empty (with a failure) when it refuses.
inline ValueList queryThroughHttpApi(
    ServiceRegistry &registry, const QStringList &variables, QDate first, QDate last)
{
    HttpApiServer server(httpApiServicesFromRegistry(registry), std::nullopt, 0);
    if (!server.start().isSuccess()) {
        ADD_FAILURE() << "the HTTP API did not start";
        return {};
    }
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(120);
    const std::string path = QStringLiteral("/api/v1/query?variables=%1&start=%2&end=%3")
                                 .arg(variables.join(QLatin1Char(',')), first.toString(Qt::ISODate),
                                     last.toString(Qt::ISODate))
                                 .toStdString();
    const auto answer = client.Get(path);
    server.stop();
    if (!answer || answer->status != 200) {
        ADD_FAILURE() << "query " << path << " answered " << (answer ? answer->status : -1) << " "
                      << (answer ? answer->body : "");
        return {};
    }
    const Value body = parseJson(QString::fromStdString(answer->body)).valueOr(Value());
    return body["data"].toList();
}

/// The value of `key` in the first row of that day ("date" starting with "yyyy-MM-dd") holding
/// it, or a null value.
inline Value valueOnDay(const ValueList &rows, const QString &day, const QString &key)
{
    for (const Value &row : rows) {
        const ValueMap &m = row.toMap();
        if (m.contains(key) && m.value(u"date").toString().startsWith(day))
            return m.value(key);
    }
    return Value();
}

} // namespace velmora::test
