#pragma once
// Headless audio: voices last as long as their clip and end on their own, music is a remembered
// clip name, nothing is heard. Clips are the files in the sounds folder (WAV length from its
// header, OGG counted as 1 s) plus fake clips that tests register with a length.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

class RecordingAudioBackend : public AudioBackend {
 public:
  explicit RecordingAudioBackend(std::string soundsDir = {});
  const char* name() const override { return "recording"; }

  // A clip that exists without a file, lasting `seconds`.
  void AddClip(const std::string& clip, double seconds);
  void RemoveClip(const std::string& clip);

  bool HasClip(const std::string& clip) override;
  int StartVoice(const std::string& clip, bool loop, float volume) override;
  void StopVoice(int voice) override;
  bool IsVoicePlaying(int voice) override;
  void SetVoiceVolume(int voice, float volume) override;
  bool PlayMusic(const std::string& clip, bool loop, float volume) override;
  void StopMusic() override;
  bool IsMusicPlaying() override;
  void SetMusicVolume(float volume) override { musicVolume_ = volume; }
  void Update(double unscaledDt) override;

  int playingVoices() const;
  const std::string& music() const { return music_; }
  float musicVolume() const { return musicVolume_; }
  float voiceVolume(int voice) const;

  // Length of a WAV file from its header; negative when it is not a readable PCM WAV.
  static double WavSeconds(const std::string& path);
  static constexpr double kNominalSeconds = 1.0;

 private:
  struct Voice {
    double remaining = 0;
    double length = 0;
    bool loop = false;
    bool playing = false;
    float volume = 1;
    int startFrame = 0;
  };
  double LengthOf(const std::string& clip);

  std::string dir_;
  std::unordered_map<std::string, double> clips_;  // known lengths (fakes and files seen)
  std::vector<Voice> voices_;
  std::string music_;
  double musicRemaining_ = 0;
  int musicStartFrame_ = 0;
  bool musicLoop_ = false;
  bool musicPlaying_ = false;
  float musicVolume_ = 1;
};

}  // namespace engine
