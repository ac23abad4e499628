// Test support for real HTTP on loopback (native builds only):
//
//   test::TempDir site;                                    // a fresh folder, removed afterwards
//   site.Write("feed.json", "{...}");
//   test::ContentServer server(site.path(), {"/slow.json=delay:2000"});
//   ASSERT_TRUE(server.ok()) << server.failure();
//   auto req = engine::WebRequest::Get(server.Url("/feed.json"));
//   req->Send();
//   ASSERT_TRUE(test::StepUntil(world, [&] { return req->isDone(); }));
//
// ContentServer runs the real content_server process on a free port of 127.0.0.1, with the
// control endpoint on, so SetFaults() can change the fault rules while it runs. The server's
// request log (one line per request: "ADDR METHOD TARGET STATUS BYTES [FAULT]") is kept in a
// file that RequestLog() reads. The destructor stops the process; the server also exits by
// itself when the test process goes, because it watches the pipe on its standard input.
//
// StepUntil steps the World's frames (virtual clock) until a condition holds or a real-time
// deadline passes: real transfers take real time, so a fixed frame count would be a guess.
#pragma once

#if defined(__EMSCRIPTEN__)
#error "ContentServer.h needs a native build: node cannot run the server process"
#endif

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/World.h"

extern char** environ;

namespace test {

inline std::string ContentServerBinary() {
#ifdef JIGSAW_CONTENT_SERVER
  return JIGSAW_CONTENT_SERVER;
#else
  return JIGSAW_BINARY_DIR "/tools/content_server/content_server";
#endif
}

// A fresh temporary folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "jigsaw-site-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data())) path_ = buf.data();
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string Join(const std::string& rel) const { return path_ + "/" + rel; }
  // Writes a file (folders on the way are made).
  void Write(const std::string& rel, const std::string& bytes) const {
    std::filesystem::path p = Join(rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }

 private:
  std::string path_;
};

struct RawResponse {
  int status = 0;  // 0: no response at all
  std::string head;
  std::string body;
  // The value of a header (case-insensitive name), empty when absent.
  std::string Header(const std::string& name) const {
    std::istringstream in(head);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      size_t colon = line.find(':');
      if (colon != name.size()) continue;
      bool same = true;
      for (size_t i = 0; i < colon && same; ++i) same = std::tolower(static_cast<unsigned char>(line[i])) ==
                                                          std::tolower(static_cast<unsigned char>(name[i]));
      if (!same) continue;
      size_t v = line.find_first_not_of(' ', colon + 1);
      return v == std::string::npos ? std::string() : line.substr(v);
    }
    return {};
  }
};

// A connection to 127.0.0.1:port whose reads and writes give up after `waitSeconds`; -1 when
// it cannot be made. The caller closes it.
inline int Connect(int port, int waitSeconds = 5) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  timeval tv{waitSeconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// One HTTP/1.1 request on a plain socket, sent exactly as given (no URL clean-up on the way, so
// "/../x" reaches the server as written). Reads until the server closes, or until nothing has
// come for `waitSeconds`.
inline RawResponse RawRequest(int port, const std::string& method, const std::string& target,
                              const std::string& body = {}, int waitSeconds = 5) {
  RawResponse r;
  int fd = Connect(port, waitSeconds);
  if (fd < 0) return r;
  std::string req = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  if (!body.empty() || method == "POST") req += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  req += "\r\n" + body;
  for (size_t sent = 0; sent < req.size();) {
    ssize_t n = ::send(fd, req.data() + sent, req.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  std::string all;
  char buf[8192];
  for (;;) {
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    all.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  size_t split = all.find("\r\n\r\n");
  if (all.compare(0, 5, "HTTP/") != 0 || split == std::string::npos) return r;
  r.head = all.substr(0, split);
  r.body = all.substr(split + 4);
  size_t sp = r.head.find(' ');
  r.status = std::atoi(r.head.c_str() + sp + 1);
  return r;
}

// A loopback port that is bound but not listening: connecting to it is refused for as long as
// this object lives (nobody else can take the port meanwhile).
class ClosedPort {
 public:
  ClosedPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
      port_ = ntohs(addr.sin_port);
  }
  ~ClosedPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class ContentServer {
 public:
  ContentServer(const std::string& folder, std::initializer_list<std::string> faults = {}) {
    logPath_ = (std::filesystem::temp_directory_path() /
                ("jigsaw-server-" + std::to_string(::getpid()) + "-" + std::to_string(Counter()++) + ".log"))
                   .string();
    std::vector<std::string> args{ContentServerBinary(), "--port", "0", "--control", "--watch-stdin"};
    for (const auto& f : faults) {
      args.push_back("--fault");
      args.push_back(f);
    }
    args.push_back(folder);
    Start(args);
  }
  ~ContentServer() {
    Stop();
    std::error_code ec;
    std::filesystem::remove(logPath_, ec);
  }
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  bool ok() const { return pid_ > 0 && port_ > 0; }
  const std::string& failure() const { return failure_; }
  int port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Replaces every fault rule ("PATH=FAULT" each); an empty list clears them. True on success.
  bool SetFaults(const std::vector<std::string>& rules) const {
    std::string body;
    for (const auto& r : rules) body += r + "\n";
    return RawRequest(port_, "POST", "/__faults", body).status == 200;
  }

  // The server's request log so far, one entry per request.
  std::vector<std::string> RequestLog() const {
    std::vector<std::string> lines;
    std::ifstream in(logPath_);
    std::string line;
    while (std::getline(in, line))
      if (!line.empty()) lines.push_back(line);
    return lines;
  }
  // How many logged requests contain `fragment` (e.g. "GET /feed.json ").
  int CountRequests(const std::string& fragment) const {
    int n = 0;
    for (const auto& l : RequestLog())
      if (l.find(fragment) != std::string::npos) ++n;
    return n;
  }

  // Stops the process; the log stays readable and Url() keeps the old port, where connections
  // are then refused (a way to take the network away in the middle of a test).
  void Stop() {
    if (pid_ <= 0) return;
    if (stdinFd_ >= 0) ::close(stdinFd_);
    stdinFd_ = -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
  }

 private:
  static int& Counter() {
    static int n = 0;
    return n;
  }

  void Start(const std::vector<std::string>& args) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) {
      failure_ = "pipe failed";
      return;
    }
    if (::pipe2(out, O_CLOEXEC) != 0) {
      ::close(in[0]);
      ::close(in[1]);
      failure_ = "pipe failed";
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    stdinFd_ = in[1];
    if (rc != 0) {
      ::close(out[0]);
      failure_ = "cannot start " + args[0] + ": " + std::strerror(rc);
      return;
    }
    pid_ = pid;
    // The first line says where it listens: "listening on http://127.0.0.1:PORT".
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[256];
      ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, static_cast<size_t>(n));
    }
    ::close(out[0]);
    const std::string prefix = "listening on http://127.0.0.1:";
    if (line.compare(0, prefix.size(), prefix) == 0) port_ = std::atoi(line.c_str() + prefix.size());
    if (port_ <= 0) {
      port_ = 0;
      failure_ = "content_server did not report its port; it said: \"" + line + "\"";
      Stop();
      for (const auto& l : RequestLog()) failure_ += "\n  " + l;
    }
  }

  pid_t pid_ = -1;
  int stdinFd_ = -1;
  int port_ = 0;
  std::string logPath_;
  std::string failure_;
};

// Steps frames until `done()` holds or `seconds` of real time have passed; true when it held.
// Sleeps a little between frames so the other side gets to run.
inline bool StepUntil(engine::World& world, const std::function<bool()>& done, double seconds = 10.0) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    world.Step();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace test
