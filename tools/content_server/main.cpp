// content_server: serves a folder over HTTP, for play on one machine and for tests, with faults
// injected on request.
//
//   content_server [options] FOLDER
//     --host ADDR         address to bind (default 127.0.0.1; 0.0.0.0 serves the LAN)
//     --port N            port (default 8080; 0 picks a free one)
//     --fault PATH=FAULT  a fault rule, repeatable; see Faults.h ("/slow.json=delay:2000")
//     --faults FILE       fault rules from a JSON object of "PATH": "FAULT"
//     --mount PREFIX=DIR  serves DIR under PREFIX ("/content=content" answers /content/feed.json
//                         from content/feed.json), repeatable; the longest matching prefix wins.
//                         Fault rules still match the full request path
//     --control           enables /__faults: GET lists the rules, POST replaces them all by the
//                         body's PATH=FAULT lines (an empty body clears them). Anyone who can
//                         reach the port can change them: for tests on loopback only
//     --watch-stdin       exits when standard input closes, so a test's server never outlives it
//
// The first line on standard output is "listening on http://HOST:PORT" (with the port really
// bound). Every request is logged as one line on standard error:
//   ADDR METHOD TARGET STATUS BYTES [FAULT]
// Only GET and HEAD are served. No folder listings; paths outside FOLDER are refused (SafePath.h).
// Every connection has a thread of its own, so slow clients, idle ones and delayed answers never
// hold up another client's; a client that sends or takes nothing for 5 s is dropped.
#include <httplib.h>
#include <pthread.h>
#include <sys/socket.h>
#include <signal.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AdRequests.h"
#include "Faults.h"
#include "SafePath.h"

namespace cs = content_server;

namespace {

std::mutex g_logMutex;

// A folder served under a path prefix ("/content"), next to the main folder at "/".
struct Mount {
  std::string prefix;  // starts with '/', no trailing '/'
  std::string root;    // canonical
};

// Parses PREFIX=DIR; false with `error` when the prefix is not a plain path or DIR no folder.
bool ParseMount(const std::string& text, Mount& out, std::string& error) {
  size_t eq = text.find('=');
  if (eq == std::string::npos) {
    error = "--mount needs PREFIX=FOLDER, got " + text;
    return false;
  }
  std::string prefix = text.substr(0, eq), dir = text.substr(eq + 1);
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  bool plain = prefix.size() > 1 && prefix[0] == '/';
  for (char c : prefix)
    if (c == '%' || c == '?' || c == '#' || c == '\\' || static_cast<unsigned char>(c) <= 0x20) plain = false;
  if (prefix.find("/../") != std::string::npos || prefix.find("/./") != std::string::npos ||
      (prefix.size() >= 3 && prefix.compare(prefix.size() - 3, 3, "/..") == 0) ||
      (prefix.size() >= 2 && prefix.compare(prefix.size() - 2, 2, "/.") == 0) || prefix.find("//") != std::string::npos)
    plain = false;
  if (!plain) {
    error = "bad mount prefix " + prefix + " (a path like /content)";
    return false;
  }
  std::error_code ec;
  std::string root = std::filesystem::canonical(dir, ec).string();
  if (ec || !std::filesystem::is_directory(root)) {
    error = dir + " is not a folder";
    return false;
  }
  out = {prefix, root};
  return true;
}

// A request line may carry any byte; the log shows only printable ASCII of it.
std::string Printable(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
  return out;
}

void LogRequest(const httplib::Request& req, int status, size_t bytes, const cs::Fault* fault) {
  std::string method = Printable(req.method), target = Printable(req.target);
  std::lock_guard<std::mutex> lock(g_logMutex);
  std::fprintf(stderr, "%s %s %s %d %zu%s%s\n", req.remote_addr.c_str(), method.c_str(), target.c_str(), status,
               bytes, fault ? " " : "", fault ? fault->text.c_str() : "");
  std::fflush(stderr);
}

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return !in.bad();
}

// gzip of `data` (the library compresses text types itself, but not WebAssembly); empty on failure.
std::string Gzip(const std::string& data) {
  z_stream z{};
  if (deflateInit2(&z, 6, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return rc == Z_STREAM_END ? out : std::string();
}

// A strong validator of the content: FNV-1a over the bytes.
std::string ETagOf(const std::string& data) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : data) h = (h ^ c) * 1099511628211ull;
  char buf[32];
  std::snprintf(buf, sizeof buf, "\"%016llx\"", static_cast<unsigned long long>(h));
  return buf;
}

// Sends `data` as the body, shaped by the fault: cut short, dripped, chunked.
void SendBody(httplib::Response& res, std::shared_ptr<std::string> data, const std::string& type, const cs::Fault& f) {
  size_t total = data->size();
  size_t limit = f.truncateAt >= 0 ? std::min<size_t>(static_cast<size_t>(f.truncateAt), total) : total;
  bool cut = limit < total;
  if (!cut && !f.chunked && f.dripMs == 0) {
    res.set_content(*data, type.c_str());
    return;
  }
  const int dripMs = f.dripMs;
  const size_t piece = dripMs > 0 ? f.dripBytes : 65536;
  // Returning false makes the server drop the connection, which is how a body is cut short.
  auto next = [data, limit, dripMs, piece](size_t offset, httplib::DataSink& sink) {
    if (offset > 0 && dripMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(dripMs));
    size_t n = std::min(piece, limit - offset);
    return sink.write(data->data() + offset, n);
  };
  if (f.chunked) {
    res.set_chunked_content_provider(type, [next, limit, cut](size_t offset, httplib::DataSink& sink) {
      if (offset >= limit) {
        if (cut) return false;
        sink.done();
        return true;
      }
      return next(offset, sink);
    });
  } else {
    res.set_content_provider(total, type, [next, limit](size_t offset, size_t, httplib::DataSink& sink) {
      if (offset >= limit) return false;
      return next(offset, sink);
    });
  }
}

// A gzip stream of `bytes` zero bytes, made once per size: deflate squeezes zeros about a
// thousand to one, so a gigabyte costs a megabyte on the wire.
std::shared_ptr<const std::string> GzipOfZeros(long long bytes) {
  static std::mutex mutex;
  static std::map<long long, std::shared_ptr<const std::string>> made;
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = made[bytes];
  if (slot) return slot;
  auto out = std::make_shared<std::string>();
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY) != Z_OK) return slot = out;
  const std::string zeros(1 << 20, '\0');
  char buf[1 << 16];
  long long left = bytes;
  int rc = Z_OK;
  do {
    uInt n = static_cast<uInt>(std::min<long long>(left, static_cast<long long>(zeros.size())));
    left -= n;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = n;
    int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = reinterpret_cast<Bytef*>(buf);
      z.avail_out = sizeof buf;
      rc = deflate(&z, flush);
      out->append(buf, sizeof buf - z.avail_out);
    } while (z.avail_out == 0);
  } while (left > 0);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) out->clear();
  return slot = out;
}

// The answer of a huge or bomb fault: filler made as it is sent, or a gzip bomb.
void SendOversized(httplib::Response& res, const std::string& type, const cs::Fault& f) {
  if (f.bombBytes >= 0) {
    std::shared_ptr<const std::string> packed = GzipOfZeros(f.bombBytes);
    res.set_header("Content-Encoding", "gzip");
    res.set_content_provider(packed->size(), type, [packed](size_t offset, size_t length, httplib::DataSink& sink) {
      return sink.write(packed->data() + offset, std::min<size_t>(length, 65536));
    });
    return;
  }
  const size_t total = static_cast<size_t>(f.hugeBytes);
  auto filler = std::make_shared<std::string>(65536, ' ');
  for (size_t i = 63; i < filler->size(); i += 64) (*filler)[i] = '\n';
  auto next = [filler, total](size_t offset, httplib::DataSink& sink) {
    return sink.write(filler->data(), std::min(filler->size(), total - offset));
  };
  if (f.chunked) {
    res.set_chunked_content_provider(type, [next, total](size_t offset, httplib::DataSink& sink) {
      if (offset >= total) {
        sink.done();
        return true;
      }
      return next(offset, sink);
    });
  } else {
    res.set_content_provider(total, type, [next](size_t offset, size_t, httplib::DataSink& sink) { return next(offset, sink); });
  }
}

void Usage() {
  std::cerr << "usage: content_server [--host ADDR] [--port N] [--fault PATH=FAULT]... [--faults FILE.json]\n"
               "                      [--mount PREFIX=FOLDER]... [--control] [--watch-stdin] FOLDER\n"
               "faults (comma-separated): delay:MS status:CODE truncate:BYTES drip:MS[:BYTES] chunked\n"
               "                           huge:BYTES bomb:BYTES redirect:URL nofill after:N\n";
}

// What the command line asks for.
struct Options {
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string folder;
  std::string root;  // the folder, canonical
  bool control = false;
  bool watchStdin = false;
  mutable cs::FaultTable faults;  // counts the requests its rules match
  std::vector<Mount> mounts;  // longest prefix first
};

// Reads the arguments into `o`; returns -1 to go on, else the exit status to end with.
int ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "content_server: " << name << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    std::string error;
    if (a == "--host") {
      o.host = value("--host");
    } else if (a == "--port") {
      std::string v = value("--port");
      char* end = nullptr;
      long p = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end || p < 0 || p > 65535) {
        std::cerr << "content_server: bad port " << v << "\n";
        return 2;
      }
      o.port = static_cast<int>(p);
    } else if (a == "--fault") {
      std::string path;
      cs::Fault f;
      if (!cs::ParseRule(value("--fault"), path, f, error)) {
        std::cerr << "content_server: " << error << "\n";
        return 2;
      }
      o.faults.Set(path, f);
    } else if (a == "--faults") {
      std::string file = value("--faults"), text;
      if (!ReadFile(file, text) || !o.faults.LoadJson(text, error)) {
        std::cerr << "content_server: " << file << ": " << (error.empty() ? "cannot read" : error) << "\n";
        return 2;
      }
    } else if (a == "--mount") {
      Mount m;
      if (!ParseMount(value("--mount"), m, error)) {
        std::cerr << "content_server: " << error << "\n";
        return 2;
      }
      o.mounts.push_back(m);
    } else if (a == "--control") {
      o.control = true;
    } else if (a == "--watch-stdin") {
      o.watchStdin = true;
    } else if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else if (!a.empty() && a[0] != '-' && o.folder.empty()) {
      o.folder = a;
    } else {
      Usage();
      return 2;
    }
  }
  if (o.folder.empty()) {
    Usage();
    return 2;
  }
  std::error_code ec;
  o.root = std::filesystem::canonical(o.folder, ec).string();
  if (ec || !std::filesystem::is_directory(o.root)) {
    std::cerr << "content_server: " << o.folder << " is not a folder\n";
    return 2;
  }
  std::sort(o.mounts.begin(), o.mounts.end(),
            [](const Mount& x, const Mount& y) { return x.prefix.size() > y.prefix.size(); });
  return -1;
}

// Each connection on a thread of its own, up to `most` at once (any more wait for one to end).
// A connection holds its thread for as long as its client is slow, idle or held by a delay or a
// drip, so a fixed pool of them is taken by that many such clients and every other request waits
// for them to leave; here they only ever hold their own.
class ThreadPerConnection final : public httplib::TaskQueue {
 public:
  explicit ThreadPerConnection(size_t most) : most_(most) {}

  void enqueue(std::function<void()> task) override {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(std::move(task));
    StartWaiting();
  }

  // Waits for the connections in hand to end.
  void shutdown() override {
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait(lock, [this] { return running_ == 0 && waiting_.empty(); });
  }

 private:
  void StartWaiting() {  // under mutex_
    while (running_ < most_ && !waiting_.empty()) {
      std::function<void()> task = std::move(waiting_.front());
      waiting_.pop_front();
      ++running_;
      std::thread([this, task = std::move(task)] {
        task();
        std::lock_guard<std::mutex> lock(mutex_);
        --running_;
        StartWaiting();
        ended_.notify_all();
      }).detach();
    }
  }

  const size_t most_;
  std::mutex mutex_;
  std::condition_variable ended_;
  std::deque<std::function<void()>> waiting_;
  size_t running_ = 0;
};

// Shared headers, connections and their time limits, and the encodings offered.
void Configure(httplib::Server& server) {
  server.new_task_queue = [] { return new ThreadPerConnection(1024); };
  // A client that sends nothing for 5 s, or takes nothing of an answer for 5 s, is dropped; an
  // idle kept-alive connection after 2 s.
  server.set_read_timeout(5);
  server.set_write_timeout(5);
  server.set_keep_alive_timeout(2);
  server.set_payload_max_length(1 << 20);
  server.set_default_headers({{"Access-Control-Allow-Origin", "*"}, {"Cache-Control", "no-cache"}});
  // The library compresses brotli at its slowest quality (a third of a second for the game's
  // script); gzip is fast and nearly as small, so the server only ever offers gzip.
  server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
    auto& headers = const_cast<httplib::Headers&>(req.headers);
    auto it = headers.find("Accept-Encoding");
    if (it != headers.end()) {
      bool gzip = it->second.find("gzip") != std::string::npos;
      headers.erase("Accept-Encoding");
      if (gzip) headers.emplace("Accept-Encoding", "gzip");
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
}

// /__faults: GET lists the rules, POST replaces them.
void AddControl(httplib::Server& server, cs::FaultTable& faults) {
  server.Get("/__faults", [&faults](const httplib::Request& req, httplib::Response& res) {
    std::string text = faults.Describe();
    LogRequest(req, 200, text.size(), nullptr);
    res.set_content(text, "text/plain");
  });
  server.Post("/__faults", [&faults](const httplib::Request& req, httplib::Response& res) {
    std::string error;
    bool ok = faults.ReplaceFromLines(req.body, error);
    res.status = ok ? 200 : 400;
    res.set_content(ok ? faults.Describe() : error + "\n", "text/plain");
    LogRequest(req, res.status, res.body.size(), nullptr);
  });
}

// One GET: the fault for its path first, then the file from the folder (or a mount) it names.
void ServeFile(const Options& o, const httplib::Request& req, httplib::Response& res) {
  std::string rawPath = req.target.substr(0, req.target.find_first_of("?#")), path;
  if (!cs::PercentDecode(rawPath, path)) path = rawPath;
  std::optional<cs::Fault> fault = o.faults.Find(path);
  cs::Fault none;
  const cs::Fault& f = fault ? *fault : none;
  const cs::Fault* shown = fault ? &*fault : nullptr;

  const bool ad = cs::IsAdRequest(path);
  if (ad) {
    std::string line = cs::DescribeAdRequest(req.target);
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  if (f.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(f.delayMs));
  if (ad && f.noFill) {
    auto body = std::make_shared<std::string>(cs::kNoFillAnswer);
    LogRequest(req, 200, body->size(), shown);
    SendBody(res, body, "application/json", f);
    return;
  }
  if (f.hugeBytes >= 0 || f.bombBytes >= 0) {
    LogRequest(req, 200, static_cast<size_t>(f.bombBytes >= 0 ? f.bombBytes : f.hugeBytes), shown);
    SendOversized(res, cs::ContentTypeFor(path), f);
    return;
  }
  if (!f.redirect.empty()) {
    res.set_redirect(f.redirect, 302);
    LogRequest(req, 302, 0, shown);
    return;
  }
  if (f.status != 0) {
    res.status = f.status;
    auto body = std::make_shared<std::string>(std::to_string(f.status) + " (injected fault)\n");
    LogRequest(req, f.status, body->size(), shown);
    SendBody(res, body, "text/plain", f);
    return;
  }
  // A mounted folder answers for its prefix, with the prefix taken off the target; the prefix
  // is matched as written, so an escaped spelling of it is no way around the folder's checks.
  const std::string* servedRoot = &o.root;
  std::string target = req.target;
  for (const Mount& m : o.mounts) {
    if (rawPath == m.prefix || rawPath.compare(0, m.prefix.size() + 1, m.prefix + "/") == 0) {
      servedRoot = &m.root;
      target = req.target.substr(m.prefix.size());
      if (target.empty() || target[0] != '/') target = "/" + target;
      break;
    }
  }
  cs::ResolvedPath where = cs::ResolveTarget(*servedRoot, target);
  if (where.status != cs::PathStatus::Ok) {
    int status = where.status == cs::PathStatus::Refused ? 403 : 404;
    res.status = status;
    res.set_content(status == 403 ? "403 Forbidden\n" : "404 Not Found\n", "text/plain");
    LogRequest(req, status, res.body.size(), shown);
    return;
  }
  auto data = std::make_shared<std::string>();
  if (!ReadFile(where.file, *data)) {
    res.status = 500;
    res.set_content("500 Cannot read the file\n", "text/plain");
    LogRequest(req, 500, res.body.size(), shown);
    return;
  }
  // A validator, so a cache (the page's service worker) can revalidate without a download.
  if (!shown) {
    std::string tag = ETagOf(*data);
    res.set_header("ETag", tag);
    if (req.get_header_value("If-None-Match") == tag) {
      res.status = 304;
      LogRequest(req, 304, 0, shown);
      return;
    }
  }
  std::string type = cs::ContentTypeFor(where.file);
  if (!shown && type == "application/wasm" && req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos) {
    std::string packed = Gzip(*data);
    if (!packed.empty()) {
      res.set_header("Content-Encoding", "gzip");
      res.set_header("Vary", "Accept-Encoding");
      *data = std::move(packed);
    }
  }
  LogRequest(req, 200, data->size(), shown);
  SendBody(res, data, type, f);
}

// Everything but GET and HEAD is refused, and logged like the rest.
void RefuseOtherMethods(httplib::Server& server) {
  auto refuse = [](const httplib::Request& req, httplib::Response& res) {
    res.status = 405;
    res.set_header("Allow", "GET, HEAD");
    res.set_content("405 Method Not Allowed\n", "text/plain");
    LogRequest(req, 405, res.body.size(), nullptr);
  };
  server.Post(R"([\s\S]*)", refuse);
  server.Put(R"([\s\S]*)", refuse);
  server.Patch(R"([\s\S]*)", refuse);
  server.Delete(R"([\s\S]*)", refuse);
  server.Options(R"([\s\S]*)", refuse);
}

// Binds the address; the port really bound, or -1.
// The library's own options share the port with any other process (SO_REUSEPORT), which would
// hide a second server on the same port; plain address reuse is enough. Its listen backlog of 5
// makes bursts of connections (a panel fetching 31 pictures) wait for SYN retries, so the
// socket is kept here and given a longer queue once bound.
int Bind(httplib::Server& server, const Options& o) {
  int listenFd = -1;
  server.set_socket_options([&listenFd](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listenFd = sock;
  });
  int bound = o.port;
  if (o.port == 0) {
    bound = server.bind_to_any_port(o.host);
  } else if (!server.bind_to_port(o.host, o.port)) {
    bound = -1;
  }
  if (bound <= 0) return -1;
  if (listenFd >= 0) ::listen(listenFd, 256);
  return bound;
}

// Stopping ends the process at once: a clean server shutdown would first wait out every idle
// keep-alive connection, and there is nothing to save.
void StopOnSignalOrStdin(sigset_t stopSignals, bool watchStdin) {
  auto quit = [] {
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::fflush(stderr);
    std::_Exit(0);
  };
  std::thread([quit, stopSignals] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    quit();
  }).detach();
  if (watchStdin) {
    std::thread([quit] {
      char buf[256];
      while (::read(0, buf, sizeof buf) > 0) {
      }
      quit();
    }).detach();
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (int status = ParseArgs(argc, argv, o); status >= 0) return status;

  // Signals are taken by one thread that stops the server; every other thread keeps them blocked.
  ::signal(SIGPIPE, SIG_IGN);
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  httplib::Server server;
  Configure(server);
  if (o.control) AddControl(server, o.faults);
  // Every target, newlines included (".*" alone would not match those).
  server.Get(R"([\s\S]*)", [&o](const httplib::Request& req, httplib::Response& res) { ServeFile(o, req, res); });
  RefuseOtherMethods(server);

  int bound = Bind(server, o);
  if (bound <= 0) {
    std::cerr << "content_server: cannot listen on " << o.host << ":" << o.port << "\n";
    return 1;
  }
  std::string shownHost = o.host.find(':') != std::string::npos ? "[" + o.host + "]" : o.host;
  std::printf("listening on http://%s:%d\n", shownHost.c_str(), bound);
  std::fflush(stdout);

  StopOnSignalOrStdin(stopSignals, o.watchStdin);
  server.listen_after_bind();
  std::cerr << "content_server: stopped listening\n";
  return 1;
}
