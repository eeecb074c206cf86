#pragma once

#include "core/foundation/http/http_response.h"
#include "core/foundation/types/result.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace velmora {

/// True when latest is newer than current: dot-separated decimal parts, padded with zeros to
/// three, parts beyond the third ignored. A part that is not a number is a failure.
Result<bool> isNewerVersion(const QString &current, const QString &latest);

/// "1023 B", "1.0 KB", "1.5 MB", "3.0 GB".
QString formatUpdateFileSize(int64_t bytes);

/// The status line while bytes arrive: only the received size without a total.
QString downloadStatusText(int64_t received, std::optional<int64_t> total);
/// progress × 100 with one decimal and "%".
QString downloadPercentText(double progress);

/// Whether a download URL may be fetched: parsed, it must be https (unless plain http is
/// allowed, for a loopback stand-in), carry no user-info, name the API base URL's host and port,
/// and lie under its path segment by segment without "." or ".." segments. The failure says
/// which rule it broke.
VoidResult checkUpdateDownloadUrl(
    const QString &url, const QUrl &apiBase, bool allowPlainHttp = false);

/// The snackbar message of a failed or cancelled download.
QString updateDownloadFailureMessage(std::optional<HttpErrorKind> kind);

} // namespace velmora
