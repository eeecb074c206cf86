#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <functional>

namespace velmora {

class DatabaseExecutor;
class HttpClient;

/// The 18 colours new imported tag types draw from, as 0xAARRGGBB.
extern const uint32_t kOuraTagPalette[18];

/// Every page of Oura's enhanced tags of the local days of [start, end] through the backend's
/// Oura proxy; a failure carries the text for the user. A page that repeats a token already
/// followed ends the fetch as a failure.
Result<ValueList> fetchOuraTagsForRange(
    HttpClient &client, const DateTime &start, const DateTime &end);

/// Fetches the range and stores each tag not yet stored: its type is the Oura type of its key,
/// else the type of its name, else a new "oura" type. A tag that cannot be read is logged and
/// skipped and the run then fails after storing the rest; a fetch failure stores nothing.
/// colorIndex picks the palette entry of a new type (random when not given).
VoidResult syncOuraTagsForRange(HttpClient &client, DatabaseExecutor &db, const DateTime &start,
    const DateTime &end, const std::function<int()> &colorIndex = {});

} // namespace velmora
