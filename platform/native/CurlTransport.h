// CurlTransport: the web transport of the native backends (headless, desktop), on libcurl's multi
// interface. Transfers run without threads of their own: the engine polls them once per frame
// (see platform/WebRequest.h), and nothing blocks the frame.
//
// A backend calls InstallCurlTransport() once at start-up, before the first request; calling it
// again is harmless. From then on every WebRequest goes through libcurl.
#pragma once

namespace engine {

void InstallCurlTransport();

}  // namespace engine
