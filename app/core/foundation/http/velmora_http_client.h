#pragma once

#include "core/foundation/http/http_client.h"

#include <QUrl>

#include <memory>

namespace velmora {

class AuthRepository;
class RequestLogProvider;

/// The backend client: base URL from the build configuration (or apiBaseUrl when given),
/// 20 s to connect, 120 s send and receive silence, every status below 500 a response, and
/// the interceptors bearer token and refresh, timing trace, request log, in that order.
/// Performs no request.
std::shared_ptr<HttpClient> createVelmoraHttpClient(std::shared_ptr<RequestLogProvider> requestLog,
    std::shared_ptr<AuthRepository> auth, const QUrl &apiBaseUrl = {});

} // namespace velmora
