#pragma once
// The one sound manager: named clips played as effects (loop, start delay, end callback, stop
// handle), limited plays by cap id or clip group, named music connections, volumes and the
// effects-off switch. It lives on a hidden persistent object made on first use.
//
// Clips are WAV/OGG files in the sounds folder (OAK_ASSETS_DIR/sounds; the OAK_ASSETS_DIR
// environment variable overrides the built-in path). A clip with no file plays nothing and gives
// a dead handle. Every play, refusal and stop goes to a bounded event log that tests read.
//
// Decisions: a start delay counts unscaled time (audio runs on while the game is paused; the
// delayed limited play, PlayCapDelay, waits scaled time on its host instead). A clip that belongs
// to no group is its own group for caps. Stopping a sound does not call its end callback.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/sound_handle.h"
#include "engine/audio/sound_list.h"
#include "engine/core/component.h"

namespace engine {

class RecordingAudioBackend;

enum class SoundEventKind : uint8_t {
  Play = 0,       // an effect started (or was scheduled with a delay)
  Refused = 1,    // a limited play found its cap id busy
  Stop = 2,       // stopped by a handle or StopAllEffects
  End = 3,        // finished on its own
  Missing = 4,    // no such clip: nothing played
  Muted = 5,      // effects are off: nothing played
  MusicPlay = 6,  // a music connection started (clip = connection name)
  MusicStop = 7,
};

struct SoundEvent {
  SoundEventKind kind;
  std::string clip;
  std::string cap;
  int frame;
};

class SoundManager : public Component {
 public:
  // The manager, made on first use; none without a running engine.
  static SoundManager* Instance();
  // The manager if one exists (never makes one).
  static SoundManager* Existing();

  // Folder of the clips and of sounds.json.
  static std::string SoundsDir();
  // Test hook: another folder (empty = the default).
  static void SetSoundsDir(std::string dir);
  // Which back end a new manager opens; the default is SDL2_mixer when SDL video is up (window
  // mode) and the recording back end otherwise.
  static void SetBackendFactory(std::function<std::unique_ptr<AudioBackend>()> factory);

  // ---- effects ----
  SoundHandle Play(const std::string& clip, bool loop = false, float delay = 0, std::function<void()> onEnd = {});
  // Refused while a sound with the same cap id plays; an empty cap id means the clip's group.
  SoundHandle PlayCap(const std::string& clip, const std::string& capId = {});
  // On the host, after `delay` scaled seconds: PlayCap. Dies with the host (or its deactivation).
  TaskHandle PlayCapDelay(Component* host, float delay, const std::string& clip, const std::string& capId = {});
  void StopAllEffects();
  bool IsCapPlaying(const std::string& capId) const;
  int PlayingEffects() const;

  // Effects off: no new effect plays (playing ones go on until stopped). Music is not affected.
  void SetEffectsOff(bool off) { effectsOff_ = off; }
  bool effectsOff() const { return effectsOff_; }
  void SetEffectVolume(float volume);
  float effectVolume() const { return effectVolume_; }
  void SetMusicVolume(float volume);
  float musicVolume() const { return musicVolume_; }

  // ---- music ----
  // Replaces the current connection (the same one while it plays is left alone). A connection
  // not in the sound list plays the clip of that name. CurrentConnection is kept even when the
  // clips are missing, so a caller can restore it later.
  bool PlayConnection(const std::string& name);
  void StopMusic();
  const std::string& CurrentConnection() const { return connection_; }

  // ---- tables ----
  std::string GroupOf(const std::string& clip) const;
  void SetGroup(const std::string& clip, const std::string& group);
  void SetConnection(const std::string& name, std::vector<std::string> clips);
  bool LoadSoundList(const std::string& path);

  // ---- back end and log ----
  void UseBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend* backend() const { return backend_.get(); }
  // The recording back end when that is the one in use, else none.
  RecordingAudioBackend* recording() const;

  std::vector<SoundEvent> Events() const;
  int CountEvents(SoundEventKind kind, const std::string& clip = {}) const;
  void ClearEvents() { events_.clear(); }

  // Handle support.
  bool IsPlaying(SoundHandle h) const;
  void Stop(SoundHandle h);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Voice {
    uint32_t generation = 1;
    bool inUse = false;
    int clip = -1;
    int cap = -1;
    bool loop = false;
    double delayLeft = 0;
    int startFrame = 0;
    int backendVoice = -1;  // -1 while waiting out the delay
    std::function<void()> onEnd;
  };
  struct Event {
    SoundEventKind kind;
    int clip, cap, frame;
  };

  int Intern(const std::string& s);
  int Find(const std::string& s) const;
  const std::string& Name(int id) const;
  void Record(SoundEventKind kind, int clip, int cap = -1);
  int CapFor(const std::string& clip, int clipId, const std::string& capId);
  SoundHandle NewVoice(int clip, int cap, bool loop, double delay, std::function<void()> onEnd);
  bool StartVoice(uint32_t index);
  void ReleaseVoice(uint32_t index);
  void StartMusicClip();
  void NoteMissing(int clip);

  std::unique_ptr<AudioBackend> backend_;
  bool effectsOff_ = false;
  float effectVolume_ = 1;
  float musicVolume_ = 1;

  std::vector<Voice> voices_;
  std::vector<uint32_t> freeVoices_;
  std::vector<uint32_t> active_;

  std::unordered_map<std::string, int> ids_;
  std::vector<std::string> names_;
  std::unordered_map<int, int> groupOf_;  // clip id -> group id
  std::unordered_map<std::string, std::vector<std::string>> connections_;
  std::vector<bool> missingLogged_;

  std::string connection_;
  std::vector<std::string> musicClips_;
  size_t musicIndex_ = 0;
  bool musicPlaying_ = false;

  std::vector<Event> events_;
  static constexpr size_t kMaxEvents = 4096;
};

}  // namespace engine
