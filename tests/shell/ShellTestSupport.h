// Helpers shared by the shell tests: a bus recorder, hand-made clips and WAV files, tiny scenes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/MessageBus.h"
#include "catalogue/Messages.h"

namespace shelltest {

// Records "OnSceneOver" and "PopButton" in the order they arrive. Listens while enabled, as the
// game's own listeners do, so it hears sends from Start callbacks of the same scene.
class BusRecorder : public engine::Component {
 public:
  struct Entry {
    std::string name;
    engine::MessageData data;
  };
  std::vector<Entry> entries;

  void OnEnable() override {
    engine::MessageBus::AddListener(msg::OnSceneOver, engine::Listener::Of(this, &BusRecorder::Take));
    engine::MessageBus::AddListener(msg::PopButton, engine::Listener::Of(this, &BusRecorder::Take));
  }
  void OnDisable() override {
    engine::MessageBus::RemoveListener(msg::OnSceneOver, engine::Listener::Of(this, &BusRecorder::Take));
    engine::MessageBus::RemoveListener(msg::PopButton, engine::Listener::Of(this, &BusRecorder::Take));
  }
  void Take(const engine::Message& m) { entries.push_back({std::string(m.name), m.data}); }

  int Count(std::string_view name) const {
    int n = 0;
    for (const auto& e : entries) n += e.name == name ? 1 : 0;
    return n;
  }
};

// Hears the named messages while it lives (a plain engine object, not a component: it listens
// from its construction on) and keeps what they carried, in order.
class Heard : public engine::Object {
 public:
  template <class... Names>
  explicit Heard(Names... names) : names_{std::string_view(names)...} {
    for (std::string_view n : names_) engine::MessageBus::AddListener(n, engine::Listener::Of(this, &Heard::Take));
  }
  ~Heard() {
    for (std::string_view n : names_) engine::MessageBus::RemoveListener(n, engine::Listener::Of(this, &Heard::Take));
  }
  Heard(const Heard&) = delete;
  Heard& operator=(const Heard&) = delete;

  // The string data of every message `name`, in order.
  std::vector<std::string> Strings(std::string_view name) const { return Of<std::string>(name); }
  std::vector<int32_t> Ints(std::string_view name) const { return Of<int32_t>(name); }
  int Count(std::string_view name) const {
    int n = 0;
    for (const auto& e : entries_) n += e.first == name ? 1 : 0;
    return n;
  }
  void Clear() { entries_.clear(); }

 private:
  template <class T>
  std::vector<T> Of(std::string_view name) const {
    std::vector<T> out;
    for (const auto& e : entries_)
      if (const T* v = std::get_if<T>(&e.second); v && e.first == name) out.push_back(*v);
    return out;
  }
  void Take(const engine::Message& m) { entries_.emplace_back(std::string(m.name), m.data); }
  std::vector<std::string_view> names_;
  std::vector<std::pair<std::string, engine::MessageData>> entries_;
};

// A mono clip at the mixer's rate, so captured frame i is sample i exactly.
inline engine::AudioClipPtr RampClip(std::string name, int frames) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = 48000;
  clip->channels = 1;
  clip->samples.resize(frames);
  for (int i = 0; i < frames; ++i) clip->samples[i] = 0.1f + 0.8f * static_cast<float>(i) / frames;
  return clip;
}

inline engine::AudioClipPtr ToneClip(std::string name, int frames, float level) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = 48000;
  clip->channels = 1;
  clip->samples.assign(frames, level);
  return clip;
}

// A 16-bit mono PCM WAV file of `frames` frames at `rate`, every sample `level` (-1..1).
inline bool WriteWav(const std::string& path, int frames, int rate = 8000, float level = 0.25f) {
  std::vector<uint8_t> b;
  auto u32 = [&b](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto u16 = [&b](uint16_t v) { b.push_back(static_cast<uint8_t>(v)); b.push_back(static_cast<uint8_t>(v >> 8)); };
  auto tag = [&b](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i])); };
  const uint32_t dataBytes = static_cast<uint32_t>(frames) * 2;
  tag("RIFF"); u32(36 + dataBytes); tag("WAVE");
  tag("fmt "); u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
  tag("data"); u32(dataBytes);
  const auto s = static_cast<int16_t>(level * 32767.0f);
  for (int i = 0; i < frames; ++i) u16(static_cast<uint16_t>(s));
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

// Live (not dying) objects of the loaded scenes with this name, inactive ones included.
inline int CountObjectsNamed(std::string_view name) {
  int n = 0;
  for (engine::GameObject* go : engine::AllGameObjects())
    if (!go->markedForDestruction() && go->name() == name) ++n;
  return n;
}

}  // namespace shelltest
