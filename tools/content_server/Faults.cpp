#include "Faults.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <sstream>

namespace content_server {

namespace {

bool ToNumber(const std::string& s, long long& out) {
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && out >= 0;
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

}  // namespace

std::optional<Fault> ParseFault(const std::string& text, std::string& error) {
  Fault f;
  f.text = text;
  for (const std::string& item : Split(text, ',')) {
    if (item == "chunked") {
      f.chunked = true;
      continue;
    }
    if (item == "nofill") {
      f.noFill = true;
      continue;
    }
    size_t colon = item.find(':');
    std::string kind = item.substr(0, colon);
    std::string arg = colon == std::string::npos ? std::string() : item.substr(colon + 1);
    long long n = 0;
    if (kind == "redirect" && !arg.empty()) {
      f.redirect = arg;
    } else if (kind == "delay" && ToNumber(arg, n) && n <= 600000) {
      f.delayMs = static_cast<int>(n);
    } else if (kind == "status" && ToNumber(arg, n) && n >= 100 && n <= 599) {
      f.status = static_cast<int>(n);
    } else if (kind == "after" && ToNumber(arg, n)) {
      f.after = n;
    } else if (kind == "truncate" && ToNumber(arg, n)) {
      f.truncateAt = n;
    } else if (kind == "huge" && ToNumber(arg, n)) {
      f.hugeBytes = n;
    } else if (kind == "bomb" && ToNumber(arg, n) && n <= (16ll << 30)) {
      f.bombBytes = n;
    } else if (kind == "drip") {
      std::vector<std::string> a = Split(arg, ':');
      long long bytes = 64;
      if (a.size() > 2 || !ToNumber(a[0], n) || n > 60000 || (a.size() == 2 && (!ToNumber(a[1], bytes) || bytes == 0))) {
        error = "bad drip in \"" + text + "\" (drip:MS or drip:MS:BYTES)";
        return std::nullopt;
      }
      f.dripMs = static_cast<int>(n);
      f.dripBytes = static_cast<size_t>(bytes);
    } else {
      error = "bad fault \"" + item + "\" in \"" + text + "\"";
      return std::nullopt;
    }
  }
  return f;
}

bool ParseRule(const std::string& rule, std::string& path, Fault& fault, std::string& error) {
  size_t eq = rule.find('=');
  if (eq == std::string::npos || eq == 0 || rule[0] != '/') {
    error = "bad rule \"" + rule + "\" (PATH=FAULT, PATH starting with /)";
    return false;
  }
  auto f = ParseFault(rule.substr(eq + 1), error);
  if (!f) return false;
  path = rule.substr(0, eq);
  fault = *f;
  return true;
}

void FaultTable::Set(const std::string& path, Fault fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  rules_[path] = std::move(fault);
  matched_.erase(path);
}

void FaultTable::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  rules_.clear();
  matched_.clear();
}

std::optional<Fault> FaultTable::Find(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto rule = rules_.find(path);
  if (rule == rules_.end()) {
    size_t bestLength = 0;
    for (auto it = rules_.begin(); it != rules_.end(); ++it) {
      const std::string& key = it->first;
      if (key.empty() || key.back() != '*') continue;
      size_t n = key.size() - 1;
      if (path.compare(0, n, key, 0, n) == 0 && (rule == rules_.end() || n > bestLength)) {
        rule = it;
        bestLength = n;
      }
    }
  }
  if (rule == rules_.end()) return std::nullopt;
  if (++matched_[rule->first] <= rule->second.after) return std::nullopt;
  return rule->second;
}

std::string FaultTable::Describe() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string out;
  for (const auto& [key, fault] : rules_) out += key + "=" + fault.text + "\n";
  return out;
}

bool FaultTable::LoadJson(const std::string& text, std::string& error) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "the fault file must hold a JSON object of \"PATH\": \"FAULT\"";
    return false;
  }
  for (const auto& [key, value] : doc.items()) {
    if (!value.is_string()) {
      error = "the fault for " + key + " must be a string";
      return false;
    }
    std::string path;
    Fault f;
    if (!ParseRule(key + "=" + value.get<std::string>(), path, f, error)) return false;
    Set(path, f);
  }
  return true;
}

bool FaultTable::ReplaceFromLines(const std::string& text, std::string& error) {
  std::map<std::string, Fault> fresh;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::string path;
    Fault f;
    if (!ParseRule(line, path, f, error)) return false;
    fresh[path] = f;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  rules_.swap(fresh);
  matched_.clear();
  return true;
}

}  // namespace content_server
