#pragma once
// Plays sound effects by index. The index maps to a clip name; an index without a clip plays
// nothing and returns an empty handle, without an error.
#include <functional>
#include <string>
#include <string_view>

#include "engine/audio/sound_handle.h"
#include "engine/core/component.h"
#include "shell/sfx_index.h"

namespace oak {

class SoundSFX {
 public:
  static engine::SoundHandle Play(SFXIndex index, bool loop = false, float delay = 0, std::function<void()> onEnd = {});
  static engine::SoundHandle Play(const std::string& clipName, bool loop = false, float delay = 0,
                                  std::function<void()> onEnd = {});
  // The sound manager plays at its default pitch; the pitch is accepted for callers' sake.
  static engine::SoundHandle PlayPitch(SFXIndex index, bool loop, float delay, float pitch,
                                       std::function<void()> onEnd = {});
  // At most one running instance per cap id; an empty cap id means the clip's group.
  static engine::SoundHandle PlayCap(SFXIndex index, const std::string& capId = {});
  // Waits `delay` seconds of game time on `host`, then PlayCap; dies with the host.
  static engine::TaskHandle PlayCapDelay(engine::Component* host, float delay, SFXIndex index,
                                         const std::string& capId = {});
  static void CheckMissingAudioFile() {}

  // The clip of an index, empty when it has none.
  static std::string_view ClipName(SFXIndex index);
};

// Left from the sound tooling: a component with empty steps.
class SoundSFXEnumberGenerator : public engine::Component {};

// Debug log lines wrapped in a colour tag.
class DebugColor {
 public:
  static void LogGreen(std::string_view message);
  static void LogBlue(std::string_view message);
  static void LogPurple(std::string_view message);
  static std::string Wrap(std::string_view colour, std::string_view message);
};

}  // namespace oak
