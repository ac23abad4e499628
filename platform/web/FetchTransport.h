// FetchTransport: the web transport in the browser (see platform/WebRequest.h), on the page's
// fetch() (platform/web/WebFetch.js). The web backend installs it at start-up with
// InstallFetchTransport().
//
// The page never calls back into the program: Poll() (once per frame, after the main-thread
// queue) asks the page how each transfer stands and turns that into the request's state, so
// requests finish in the frame's transport step as on the desktop. A transfer that is dropped
// early (cancelled, timed out, the engine reset) is aborted and forgotten on the page at once.
// Outcomes, as in WebRequest.h:
//   - a complete response of any status: progress 1, the body, the status; 400 and above give
//     the status line as the error, "HTTP/1.1 404 Not Found" (browsers do not show the protocol
//     version, and HTTP/2 sends no reason phrase: the standard phrase stands in);
//   - no response at all (refused, unknown host, blocked cross-origin, offline): progress 0,
//     "Network error: cannot fetch URL (...)", status 0;
//   - timeout: counted here from Send(), the transfer is aborted, "Operation timed out after N
//     milliseconds with M bytes received", status as far as headers came;
//   - a body cut short (the connection closes before Content-Length bytes): "transfer closed with
//     N bytes remaining to read", the status that came;
//   - a body announced or growing past maxBodyBytes: aborted, "Response body larger than N bytes".
//     The page counts the body as the browser hands it over, after undoing any Content-Encoding,
//     so a gzip answer that inflates far past the cap is stopped there.
// The body stays on the page until it is complete, so while a transfer runs, and after a timeout
// or a cut, text() is empty and progress() reads 0 (still below 1, as the table says).
// Redirects are the browser's: followed to http and https only, up to its own limit.
#pragma once

namespace engine {

void InstallFetchTransport();

}  // namespace engine
