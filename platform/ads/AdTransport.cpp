#include "platform/ads/AdTransport.h"

#include <map>
#include <mutex>

#include "platform/Runtime.h"

namespace engine::ads {

namespace {

// Without a transport: answers at once, on the caller's thread.
class NoTransport : public AdTransport {
 public:
  void Get(const std::string&, std::function<void(AdHttpResult)> done) override {
    AdHttpResult r;
    r.error = "No ad transport";
    done(std::move(r));
  }
  void Run(std::function<void()> work) override { work(); }
};

std::mutex& FactoryMutex() {
  static std::mutex m;
  return m;
}
AdTransportFactory& Factory() {
  static AdTransportFactory f;
  return f;
}

}  // namespace

void InstallAdTransportFactory(AdTransportFactory factory) {
  std::lock_guard<std::mutex> lock(FactoryMutex());
  Factory() = std::move(factory);
}

std::shared_ptr<AdTransport> MakeAdTransport(const std::string& library) {
  AdTransportFactory f;
  {
    std::lock_guard<std::mutex> lock(FactoryMutex());
    f = Factory();
  }
  if (f)
    if (auto t = f(library)) return t;
  return std::make_shared<NoTransport>();
}

namespace {
std::mutex g_libraryMutex;
std::map<std::string, std::shared_ptr<AdTransport>> g_libraries;
}  // namespace

std::shared_ptr<AdTransport> LibraryTransport(const std::string& library) {
  std::lock_guard<std::mutex> lock(g_libraryMutex);
  auto& t = g_libraries[library];
  if (!t) {
    t = MakeAdTransport(library);
    static bool hooked = false;
    if (!hooked) {
      hooked = true;
      Runtime::Get().resetHooks.push_back([] {
        std::map<std::string, std::shared_ptr<AdTransport>> old;
        {
          std::lock_guard<std::mutex> l(g_libraryMutex);
          old.swap(g_libraries);
        }
      });
    }
  }
  return t;
}

void DropLibraryTransport(const std::string& library) {
  std::shared_ptr<AdTransport> old;
  {
    std::lock_guard<std::mutex> lock(g_libraryMutex);
    auto it = g_libraries.find(library);
    if (it == g_libraries.end()) return;
    old.swap(it->second);
    g_libraries.erase(it);
  }
}

}  // namespace engine::ads
