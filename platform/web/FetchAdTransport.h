// FetchAdTransport: the ad libraries' transport in the browser. There are no threads there: each
// GET is a fetch whose completion callback (outside the frame, from the browser's event loop)
// calls `done`, and handed-over work runs at once. Installed by InstallFetchTransport().
#pragma once

namespace engine {
void InstallFetchAdTransport();
}  // namespace engine
