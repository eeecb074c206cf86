#pragma once

#include "query/engine/http_api/http_api_server.h"

#include <QByteArray>

#include <map>

namespace velmora {

/// The endpoint bodies; each answers the JSON text or throws ApiException.
QByteArray handleQuery(const std::map<QString, QString> &params, const HttpApiServices &services);
QByteArray handleListTemplates(const HttpApiServices &services);
QByteArray handleCreateTemplate(const QByteArray &body, const HttpApiServices &services);
QByteArray handleScheduleSession(const QByteArray &body, const HttpApiServices &services);
QByteArray handleListSessions(const HttpApiServices &services);

} // namespace velmora
