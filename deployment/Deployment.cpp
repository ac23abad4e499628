#include "deployment/Deployment.h"

#include "platform/Files.h"
#include "platform/Log.h"

namespace app {

Deployment& Deployment::Get() {
  static Deployment instance;
  return instance;
}

bool Deployment::LoadText(std::string_view json) {
  engine::JsonValue doc = engine::Json::Parse(json);
  if (!doc.isObject()) return false;
  doc_ = doc;
  given_ = true;
  return true;
}

bool Deployment::Load(const std::string& path) {
  given_ = true;
  std::optional<std::string> text = engine::Files::ReadText(path);
  if (!text) {
    engine::Log::Warning("Settings file " + path + " cannot be read; the built-in settings stay");
    return false;
  }
  if (!LoadText(*text)) {
    engine::Log::Warning("Settings file " + path + " is not a JSON object; the built-in settings stay");
    return false;
  }
  return true;
}

void Deployment::Reset() {
  doc_ = {};
  given_ = false;
}

engine::JsonValue Deployment::Value(std::string_view key) const {
  engine::JsonValue v = doc_;
  while (v.exists()) {
    std::size_t dot = key.find('.');
    v = v[key.substr(0, dot)];
    if (dot == std::string_view::npos) return v;
    key.remove_prefix(dot + 1);
  }
  return {};
}

std::string Deployment::String(std::string_view key, std::string_view fallback) const {
  engine::JsonValue v = Value(key);
  return v.isString() ? v.text() : std::string(fallback);
}

int Deployment::Int(std::string_view key, int fallback) const {
  engine::JsonValue v = Value(key);
  return v.isNumber() ? v.AsInt(fallback) : fallback;
}

float Deployment::Float(std::string_view key, float fallback) const {
  engine::JsonValue v = Value(key);
  return v.isNumber() ? v.AsFloat(fallback) : fallback;
}

bool Deployment::Bool(std::string_view key, bool fallback) const {
  engine::JsonValue v = Value(key);
  return v.isBool() ? v.text() == "True" : fallback;
}

std::string Deployment::server() const {
  std::string s = String("server", defaultServer_);
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

std::string Deployment::Url(std::string_view path) const {
  if (path.find("://") != std::string_view::npos || path.substr(0, 7) == "mailto:") return std::string(path);
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return server() + std::string(path);
}

void Deployment::SetDefaultServer(std::string address) { defaultServer_ = std::move(address); }

}  // namespace app
