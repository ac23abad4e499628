// ThreadedAdTransport: the ad libraries' transport on native targets: one worker thread per
// library, each running its queue of GETs (blocking libcurl, 15 s limit, 8 MiB cap, http and https
// only) and handed-over work in order. Installed by InstallCurlTransport(), so every native
// program that can fetch can also load ads. A transport that goes stops its thread: the GET in
// progress is aborted and the queue dropped.
#pragma once

namespace engine {
void InstallThreadedAdTransport();
}  // namespace engine
