#pragma once
// What the sound manager needs of an audio device. Two back ends: SDL2_mixer (window mode) and a
// recording one (headless and tests) that keeps the same timing without making a sound.
// Everything runs on the main thread; the manager polls voices once a frame.
#include <string>

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;

  // Whether the clip can be played (loaded on first ask). Names are bare clip names.
  virtual bool HasClip(const std::string& clip) = 0;
  // Starts a voice now; an id >= 0, or -1 when it cannot play.
  virtual int StartVoice(const std::string& clip, bool loop, float volume) = 0;
  virtual void StopVoice(int voice) = 0;
  virtual bool IsVoicePlaying(int voice) = 0;
  virtual void SetVoiceVolume(int voice, float volume) = 0;

  virtual bool PlayMusic(const std::string& clip, bool loop, float volume) = 0;
  virtual void StopMusic() = 0;
  virtual bool IsMusicPlaying() = 0;
  virtual void SetMusicVolume(float volume) = 0;

  // Once a frame, with the unscaled step (audio runs on while the game is paused).
  virtual void Update(double unscaledDt) {}
};

// Clip file of a name in a folder: NAME.wav, then NAME.ogg; then the same in the fallback folder
// (clips made at run time), so a file dropped in the first folder wins. "" when there is none
// or the name could leave the folder (separators, "..").
std::string FindClipFile(const std::string& folder, const std::string& clip);
// The fallback folder of FindClipFile ("" none).
void SetFallbackClipFolder(std::string folder);
const std::string& FallbackClipFolder();

}  // namespace engine
