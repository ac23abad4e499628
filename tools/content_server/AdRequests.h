// AdRequests: what the content server does with the house-ad service's requests (GETs of a
// ".json" answer under an "/ads/" folder, e.g. /content/ads/interstitial.json?sdk=admob&...).
//
// Each one is logged on standard error, before the usual request line, as
//   ad-request FORMAT sdk=S unit=U max_ad_content_rating=R tag_for_child_directed_treatment=C test=T extra=none
// where a missing parameter shows as "-" and "extra" lists, by name only, every other query
// parameter (anything that could identify a device or a player would show up there). The answer
// is the static file as usual; the fault "nofill" answers {"fill": false} instead, and the other
// faults (status, delay, truncate:0 for a dropped connection) apply as to any path.
#pragma once

#include <string>

namespace content_server {

bool IsAdRequest(const std::string& path);
// The log line for a request target (path and query).
std::string DescribeAdRequest(const std::string& target);
inline constexpr const char* kNoFillAnswer = "{\"fill\": false}\n";

}  // namespace content_server
