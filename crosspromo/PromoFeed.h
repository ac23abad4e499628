// PromoFeed: what the cross-promotion feed document holds and where its pieces are cached.
//
// The feed is one JSON object. Its "lastNetworkUpdate" (any scalar, read as text) is the version;
// under the app's key (AppID) it names 31 pictures by fixed keys, each with a download address
// ("image" + n + "DownloadURL") and, for the app pictures, a store link ("image" + m +
// "LinkURLGplay"). Other keys are ignored, so the ad configuration may share the document.
//
//   crosspromo::NameKey(2)                       -> "image2Header"
//   crosspromo::PictureFile("app", "Header", "12") -> "app_Header_v12.png"
//   crosspromo::Resolve("http://h/c/feed.json", "pics/a.png") -> "http://h/c/pics/a.png"
//
// Names and versions come from the network, and they become parts of file names in the data
// folder. PictureFile keeps ordinary names as they are and makes the rest safe: a path separator,
// a control character or a character some file systems refuse becomes '_', a name that would be
// hidden (a leading '.') gets a leading '_', and an overlong part is shortened with a hash of the
// whole, so no name can leave the folder, hide a file or fail for its length. Different unsafe
// names may meet in one file name; that costs a download, never a wrong folder.
//
// What is taken for the feed: a JSON object. A Wi-Fi sign-in page answered with status 200 or a
// cache file cut short is not, so it is neither stored as the feed nor read as one.
//
// Downloads are capped (WebRequest's maxBodyBytes) far above what the feed and its pictures
// need, and far below what 31 pictures on their way at once could make of memory.
//
// Addresses in the feed may be relative: they are resolved against the feed's own address, so
// the same static files serve from any server (the local one, a CDN, the page's origin).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace crosspromo {

inline constexpr int kPictureCount = 31;
// The feed's version: any scalar, read as text.
inline constexpr std::string_view kVersionKey = "lastNetworkUpdate";
// The feed's cache file, directly in the data folder.
inline constexpr std::string_view kFeedFile = "crosspromo.json";
inline constexpr size_t kMaxFeedBytes = size_t{1} << 20;
inline constexpr size_t kMaxPictureBytes = size_t{4} << 20;

// Whether `text` can be the feed: a JSON object.
bool IsFeed(std::string_view text);

// The name key of picture n (1 to 31): "image1Background" ... "image31app13"; "" outside.
std::string NameKey(int n);
inline std::string DownloadKey(int n) { return "image" + std::to_string(n) + "DownloadURL"; }
inline std::string LinkKey(int m) { return "image" + std::to_string(m) + "LinkURLGplay"; }

// One part of a cache file name made safe (see above); ordinary names come back unchanged.
std::string SafeNamePart(std::string_view part);
// The cache file of one picture: AppID + "_" + name + "_v" + version + ".png", each part safe.
std::string PictureFile(std::string_view appId, std::string_view name, std::string_view version);

// `ref` resolved against `base` ("scheme://host/path"): an address with a scheme is returned as
// it is, "/x" goes to base's host, anything else next to base's last path segment.
std::string Resolve(std::string_view base, std::string_view ref);
// Whether `url` is an http or https address (the scheme in any letter case, a host after it).
bool IsWebAddress(std::string_view url);

}  // namespace crosspromo
