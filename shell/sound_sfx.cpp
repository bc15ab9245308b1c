/*
 * Turns sound indices into clip names through a table built once, and passes the clips to the
 * engine's sound manager. Index lookups go through ClipOf, whose null result makes the play calls
 * return an empty handle. The manager is fetched anew by the calls that need it, and its absence
 * gives an empty handle too. DebugColor stands apart: it wraps text in a colour tag and logs it at
 * info level.
 */
#include "shell/sound_sfx.h"

#include <array>

#include "engine/audio/sound_manager.h"
#include "engine/core/log.h"

namespace oak {
namespace {

struct ClipEntry {
  SFXIndex index;
  const char* clip;
};
constexpr ClipEntry kClips[] = {
#include "shell/sfx_clip_table.inc"
};

// Index -> clip, built once from the table above; indices without a clip hold empty strings.
const std::array<std::string, kSFXIndexCount>& Table() {
  // The initializer runs on the first call only and the array is const afterwards, so ClipOf and
  // ClipName can hand out pointers and views into it. Entries are not range checked here: each
  // index in the table must lie in 0..kSFXIndexCount - 1. A repeated index keeps its last clip.
  static const std::array<std::string, kSFXIndexCount> table = [] {
    std::array<std::string, kSFXIndexCount> t{};
    for (const ClipEntry& e : kClips) t[static_cast<int>(e.index)] = e.clip;
    return t;
  }();
  return table;
}

const std::string* ClipOf(SFXIndex index) {
  int i = static_cast<int>(index);
  // Must come before the array access; kSFXIndexCount itself is already out of range.
  if (i < 0 || i >= kSFXIndexCount) return nullptr;
  const std::string& c = Table()[i];
  return c.empty() ? nullptr : &c;
}

}  // namespace

std::string_view SoundSFX::ClipName(SFXIndex index) {
  const std::string* c = ClipOf(index);
  return c ? std::string_view(*c) : std::string_view{};
}

engine::SoundHandle SoundSFX::Play(SFXIndex index, bool loop, float delay, std::function<void()> onEnd) {
  const std::string* clip = ClipOf(index);
  if (!clip) return {};
  return Play(*clip, loop, delay, std::move(onEnd));
}

engine::SoundHandle SoundSFX::Play(const std::string& clipName, bool loop, float delay, std::function<void()> onEnd) {
  engine::SoundManager* sm = engine::SoundManager::Instance();
  if (!sm) return {};
  return sm->Play(clipName, loop, delay, std::move(onEnd));
}

engine::SoundHandle SoundSFX::PlayPitch(SFXIndex index, bool loop, float delay, float, std::function<void()> onEnd) {
  return Play(index, loop, delay, std::move(onEnd));
}

engine::SoundHandle SoundSFX::PlayCap(SFXIndex index, const std::string& capId) {
  const std::string* clip = ClipOf(index);
  if (!clip) return {};
  engine::SoundManager* sm = engine::SoundManager::Instance();
  if (!sm) return {};
  return sm->PlayCap(*clip, capId);  // an empty id is the clip's group there
}

engine::TaskHandle SoundSFX::PlayCapDelay(engine::Component* host, float delay, SFXIndex index,
                                          const std::string& capId) {
  const std::string* clip = ClipOf(index);
  engine::SoundManager* sm = engine::SoundManager::Instance();
  // A null host is refused here, before any task exists.
  if (!clip || !sm || !host) return {};
  return sm->PlayCapDelay(host, delay, *clip, capId);
}

std::string DebugColor::Wrap(std::string_view colour, std::string_view message) {
  std::string out = "<color=";
  out += colour;
  out += ">";
  out += message;
  out += "</color>";
  return out;
}
void DebugColor::LogGreen(std::string_view m) { engine::Log::Info(Wrap("green", m)); }
void DebugColor::LogBlue(std::string_view m) { engine::Log::Info(Wrap("blue", m)); }
void DebugColor::LogPurple(std::string_view m) { engine::Log::Info(Wrap("purple", m)); }

}  // namespace oak
