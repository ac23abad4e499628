// WebRequest: an HTTP GET that runs while the frames go on.
//
//   auto req = WebRequest::Get(url);        // std::shared_ptr<WebRequest>
//   req->set_timeout(10);                   // optional, seconds of real time
//   req->Send();
//   co_await req->Wait();                   // inside a Routine; or check isDone() once per frame
//   if (req->progress() == 1.0f && req->error().empty()) Use(req->text());
//
// Only http:// and https:// addresses are fetched (the scheme in any letter case). Anything else
// (file://, ftp://, a bare path) fails inside Send() with an error text, without touching the
// network; so does every request on a platform that has no transport installed. Redirects are
// followed (at most 5, and only to http or https).
//
// Outcomes. Later code branches on exactly these (isDone() is true in every row):
//
//   outcome                                 progress()                  error()                    responseCode()
//   --------------------------------------  --------------------------  -------------------------  --------------
//   complete, status below 400 (200)        1.0                         empty                      200
//   complete, status 400 or above (404)     1.0                         the status line, e.g.      404
//                                                                       "HTTP/1.1 404 Not Found"
//   connection refused, host not found      0                           transport text (a)         0
//   timeout                                 below 1: the share of the   transport text (b)         0, or the status
//                                           body received, 0 if none                               if headers came
//   truncated body (the server closes       below 1: received bytes /   transport text (c)         200
//   before Content-Length bytes)            Content-Length
//   body larger than maxBodyBytes()         below 1                     "Response body larger      the status
//                                                                       than N bytes"
//   Abort(), engine reset                   below 1, as it was          "Request aborted"          as it was
//   not http/https                          0                           "Unsupported URL: " + url  0
//   no transport on this platform           0                           "No web transport on       0
//                                                                       this platform"
//
//   (a) e.g. "Failed to connect to 127.0.0.1 port 9 after 0 ms: Couldn't connect to server"
//   (b) e.g. "Operation timed out after 500 milliseconds with 0 bytes received"
//   (c) e.g. "transfer closed with 1900 bytes remaining to read"
//   Transport texts are never empty; their wording depends on the platform.
//
// So progress() is exactly 1.0 once the whole response (headers and every body byte) has
// arrived, whatever its status, and never before: while a transfer runs it stays below 1. A body
// of unknown length (no Content-Length) reports 0 until it is complete. error() is empty only
// for a complete response with a status below 400. text() and bytes() hold what has arrived so
// far, also after a failure and for error statuses.
//
// Bodies are capped at maxBodyBytes(), 32 MiB unless set lower or higher before Send(): a server
// that announces or sends more gets the request failed, so a hostile server cannot exhaust memory.
// The timeout (default 0 = no limit) counts real seconds from Send(), not game time, and covers
// the whole transfer (connecting, waiting, receiving).
//
// Ownership and threads. Requests are shared: whoever awaits or reads one holds its shared_ptr
// (Wait() holds one for as long as the routine waits). When the last holder lets go, an unfinished
// transfer is cancelled; nothing calls back into a request that is gone. Everything runs on the
// main thread: the transport is polled once per frame, right after the main-thread queue
// (Runtime's afterQueueHooks), so a request finishes during that step of some frame and a routine
// awaiting it resumes later in the same frame. Runtime::Reset() (every test's World) aborts every
// transfer still in flight.
//
// Transports. The transfer itself is a platform's HttpTransport (libcurl on native targets, the
// browser's fetch on the web), installed once by the backend with InstallHttpTransport.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Routine.h"

namespace engine {

// The state one transfer shares between its WebRequest and the transport: the request writes the
// first block before Start(), the transport writes the rest, on the main thread only (in Poll() or
// in platform callbacks that run on the main thread).
struct HttpExchange {
  // Set before the transfer starts.
  std::string url;
  double timeoutSeconds = 0;  // 0: no limit
  size_t maxBodyBytes = 0;

  // Written by the transport.
  std::string body;
  int64_t contentLength = -1;  // announced body size; -1 while unknown
  long responseCode = 0;       // status of the final response; 0 until headers arrived
  std::string statusLine;      // of the final response, without the line end
  bool finished = false;
  std::string failure;         // set when the transfer did not complete (network, timeout, cap)

  // Appends received body bytes; false (and the transfer failed) when that would pass the cap.
  bool Append(const char* data, size_t size);
  // The transfer ended: completely when `why` is empty, otherwise failed for that reason.
  void Finish(std::string why = {});
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Begins a transfer. The transport keeps the exchange until it finishes it or is told to drop it.
  virtual void Start(std::shared_ptr<HttpExchange> exchange) = 0;
  // Drops a transfer quietly: the transport writes nothing more into that exchange.
  virtual void Cancel(const HttpExchange* exchange) = 0;
  // Finishes every transfer in flight with "Request aborted".
  virtual void CancelAll() = 0;
  // Moves transfers on and finishes the ones that are complete. Once per frame.
  virtual void Poll() = 0;
};

// Makes `transport` the one new requests use (nullptr: none). A transport replaced here aborts
// its transfers. The first call hooks polling and the reset into the Runtime.
void InstallHttpTransport(std::shared_ptr<HttpTransport> transport);
std::shared_ptr<HttpTransport> CurrentHttpTransport();

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  static constexpr size_t kDefaultMaxBodyBytes = 32u * 1024u * 1024u;

  // A GET of `url`, not yet sent.
  static std::shared_ptr<WebRequest> Get(std::string url);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Settings; they take effect at Send().
  float timeout() const { return timeout_; }
  void set_timeout(float seconds) { timeout_ = seconds < 0 ? 0 : seconds; }
  size_t maxBodyBytes() const { return maxBodyBytes_; }
  void set_maxBodyBytes(size_t bytes) { maxBodyBytes_ = bytes; }

  // Starts the transfer. A second call does nothing.
  void Send();
  // Ends the transfer now with "Request aborted" (see the table); nothing once done.
  void Abort();
  // For `co_await req->Wait();` in a routine: resumes once isDone(). Keeps the request alive.
  // A request that is never sent is never done (unless aborted): Send() first.
  WaitUntil Wait();

  const std::string& url() const { return exchange_->url; }
  bool isSent() const { return sent_; }
  bool isDone() const { return exchange_->finished; }
  float progress() const;
  std::string error() const;
  long responseCode() const { return exchange_->responseCode; }
  const std::string& text() const { return exchange_->body; }
  std::vector<uint8_t> bytes() const;
  size_t downloadedBytes() const { return exchange_->body.size(); }

 private:
  explicit WebRequest(std::string url);

  std::shared_ptr<HttpExchange> exchange_;
  std::shared_ptr<HttpTransport> transport_;  // the one carrying this request, once sent
  float timeout_ = 0;
  size_t maxBodyBytes_ = kDefaultMaxBodyBytes;
  bool sent_ = false;
};

}  // namespace engine
