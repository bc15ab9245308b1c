#pragma once
// SDL2_mixer back end: effects on mixer channels, music on the music stream. Clips load from the
// sounds folder on first use and stay cached. Nothing here runs off the main thread: voices are
// polled, no mixer callbacks are installed.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

class SdlMixerBackend : public AudioBackend {
 public:
  // Opens the audio device; none (with a log line) when there is no device.
  static std::unique_ptr<SdlMixerBackend> Open(std::string soundsDir, int channels = 32);
  ~SdlMixerBackend() override;
  const char* name() const override { return "sdl-mixer"; }

  bool HasClip(const std::string& clip) override;
  int StartVoice(const std::string& clip, bool loop, float volume) override;
  void StopVoice(int voice) override;
  bool IsVoicePlaying(int voice) override;
  void SetVoiceVolume(int voice, float volume) override;
  bool PlayMusic(const std::string& clip, bool loop, float volume) override;
  void StopMusic() override;
  bool IsMusicPlaying() override;
  void SetMusicVolume(float volume) override;

 private:
  SdlMixerBackend(std::string soundsDir, int channels);
  Mix_Chunk* Chunk(const std::string& clip);
  int Channel(int voice) const;

  std::string dir_;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;  // null = known to be missing
  std::unordered_map<std::string, _Mix_Music*> music_;
  std::vector<int> channelOwner_;  // voice id that started the channel's current sound
  int nextVoice_ = 1;
  bool ownsAudioSubsystem_ = false;
};

}  // namespace engine
