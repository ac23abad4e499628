// FetchAdTransport: the ad libraries' transport in the browser. There are no threads there: each
// GET is a WebRequest on the browser's web transport (FetchTransport.h), capped at 8 MiB and 15 s,
// whose answer is handed to `done` in the frame's transport step in which it completes; handed-over
// work runs at once. A transport that goes drops its requests unanswered. Installed by
// InstallFetchTransport().
#pragma once

namespace engine {
void InstallFetchAdTransport();
}  // namespace engine
