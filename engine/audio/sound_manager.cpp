/*
 * Plays effects and music through one AudioBackend and hands out index-plus-generation handles for
 * effects. Play and PlayCap intern the clip name, check that the backend has the clip, take a
 * voice slot and start it, or leave it waiting if Play got a delay. Update moves the backend on,
 * starts voices whose delay ran out, retires finished ones and steps through the music list. Slots
 * return to the free list only there; other methods just mark a voice unused. Statics holds the
 * current manager, the sounds folder and the backend factory.
 */
#include "engine/audio/sound_manager.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/recording_audio_backend.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

#ifndef OAK_ASSETS_DIR
// Used by SoundsDir when the build defines no folder and the environment variable is unset or
// empty.
#define OAK_ASSETS_DIR "assets"
#endif

namespace engine {

namespace {
// Process-wide state, created on first use and never freed. The reset hook drops only the manager;
// the folder and the factory stay set.
struct Statics {
  Ref<SoundManager> instance;
  std::string soundsDir;
  std::function<std::unique_ptr<AudioBackend>()> factory;
  Statics() {
    Engine::AddResetHook([] { Get().instance.Reset(); });
  }
  static Statics& Get() {
    static Statics* s = new Statics();
    return *s;
  }
};

std::unique_ptr<AudioBackend> DefaultBackend() {
  const char* env = std::getenv("OAK_AUDIO");
  std::string mode = env ? env : "";
  // "sdl" asks for a device in any case and "off" never does; with other values a device is opened
  // only if SDL video is already running.
  bool wantDevice = mode == "sdl" || (mode != "off" && SDL_WasInit(SDL_INIT_VIDEO) != 0);
  if (wantDevice) {
    if (auto b = SdlMixerBackend::Open(SoundManager::SoundsDir())) return b;
    Log::Warning("[Sound] no audio device; sounds are only recorded");
  }
  return std::make_unique<RecordingAudioBackend>(SoundManager::SoundsDir());
}

float CleanVolume(float v, const char* what) {
  // Tested first because clamp would let NaN through.
  if (std::isnan(v)) {
    Log::Warning(std::string("[Sound] ") + what + " volume is not a number; set to 0");
    return 0;
  }
  return std::clamp(v, 0.0f, 1.0f);
}

// The strings are taken by value because the coroutine outlives the caller's arguments. The
// manager is looked up after the wait, since it may have been replaced meanwhile.
Task<> PlayCapLater(float delay, std::string clip, std::string cap) {
  co_await Seconds(delay);
  if (SoundManager* m = SoundManager::Instance()) m->PlayCap(clip, cap);
}
}  // namespace

// ---------------------------------------------------------------- statics

SoundManager* SoundManager::Instance() {
  auto& s = Statics::Get();
  // Returns the registered manager, or builds one on a hidden object that survives scene loads.
  // Null when no engine runs or the object cannot be created.
  if (SoundManager* m = s.instance.Get()) return m;
  if (!Engine::Current()) {
    Log::Error("[Sound] no running engine");
    return nullptr;
  }
  GameObject* go = GameObject::Create("SoundManager");
  if (!go) return nullptr;
  go->SetHidden(true);
  GameObject::DontDestroyOnLoad(go);
  SoundManager* m = go->Add<SoundManager>();  // Awake registers it
  s.instance = m;
  return m;
}

// Never creates a manager, so asking an old handle has no side effects.
SoundManager* SoundManager::Existing() { return Statics::Get().instance.Get(); }

std::string SoundManager::SoundsDir() {
  auto& s = Statics::Get();
  // A folder that was set is used exactly as given; "/sounds" is added only to an assets folder
  // from the environment or the build.
  if (!s.soundsDir.empty()) return s.soundsDir;
  const char* env = std::getenv("OAK_ASSETS_DIR");
  std::string assets = env && *env ? env : OAK_ASSETS_DIR;
  return assets + "/sounds";
}

void SoundManager::SetSoundsDir(std::string dir) { Statics::Get().soundsDir = std::move(dir); }

// Awake is where the factory is called, so set it before the manager exists. To change a live
// manager, call UseBackend.
void SoundManager::SetBackendFactory(std::function<std::unique_ptr<AudioBackend>()> factory) {
  Statics::Get().factory = std::move(factory);
}

// ---------------------------------------------------------------- lifetime

void SoundManager::Awake() {
  auto& s = Statics::Get();
  s.instance = this;            // a later manager replaces an earlier one
  events_.reserve(kMaxEvents);  // the log never allocates once running
  if (!backend_) {
    backend_ = s.factory ? s.factory() : nullptr;
    // A factory that returns null also falls back to the default backend.
    if (!backend_) backend_ = DefaultBackend();
  }
  LoadSoundList(SoundsDir() + "/sounds.json");
}

void SoundManager::OnDestroy() {
  // Effects stop while the backend still exists; Stop needs it to silence their voices.
  StopAllEffects();
  if (backend_) backend_->StopMusic();
  backend_.reset();
}

void SoundManager::UseBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) return;
  // Backend voice ids mean nothing to the new backend, so all effects end on the old one first.
  // Only music carries over, restarting its connection from the first clip.
  StopAllEffects();
  if (backend_) backend_->StopMusic();
  backend_ = std::move(backend);
  backend_->SetMusicVolume(musicVolume_);
  musicPlaying_ = false;
  if (!connection_.empty()) {
    musicIndex_ = 0;
    StartMusicClip();
  }
}

RecordingAudioBackend* SoundManager::recording() const { return dynamic_cast<RecordingAudioBackend*>(backend_.get()); }

// ---------------------------------------------------------------- names and log

int SoundManager::Intern(const std::string& s) {
  auto it = ids_.find(s);
  if (it != ids_.end()) return it->second;
  // An id is an index into names_. Names are only ever appended, so ids held in events, voices and
  // groups stay valid.
  int id = static_cast<int>(names_.size());
  names_.push_back(s);
  ids_.emplace(s, id);
  return id;
}

int SoundManager::Find(const std::string& s) const {
  // Queries use this instead of Intern, so asking about an unknown name does not add it.
  auto it = ids_.find(s);
  return it == ids_.end() ? -1 : it->second;
}

const std::string& SoundManager::Name(int id) const {
  // Returned by reference, so it must outlive the call; id -1, meaning no cap, reads as "".
  static const std::string empty;
  return id >= 0 && id < static_cast<int>(names_.size()) ? names_[id] : empty;
}

void SoundManager::Record(SoundEventKind kind, int clip, int cap) {
  // Dropping the oldest half at once keeps the costly shift rare, instead of moving the whole log
  // for each new event.
  if (events_.size() >= kMaxEvents) events_.erase(events_.begin(), events_.begin() + kMaxEvents / 2);
  events_.push_back({kind, clip, cap, Time::frameCount()});
}

std::vector<SoundEvent> SoundManager::Events() const {
  std::vector<SoundEvent> out;
  out.reserve(events_.size());
  for (const Event& e : events_) out.push_back({e.kind, Name(e.clip), Name(e.cap), e.frame});
  return out;
}

int SoundManager::CountEvents(SoundEventKind kind, const std::string& clip) const {
  int id = clip.empty() ? -1 : Find(clip);
  // An unknown name must return here: its id of -1 would count events of every clip below, which
  // is meant for an empty name.
  if (!clip.empty() && id < 0) return 0;
  int n = 0;
  for (const Event& e : events_) n += (e.kind == kind && (id < 0 || e.clip == id)) ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------- tables

std::string SoundManager::GroupOf(const std::string& clip) const {
  int id = Find(clip);
  if (id < 0) return {};
  auto it = groupOf_.find(id);
  return it == groupOf_.end() ? std::string() : Name(it->second);
}

void SoundManager::SetGroup(const std::string& clip, const std::string& group) {
  int id = Intern(clip);
  if (group.empty()) {
    groupOf_.erase(id);
  } else {
    groupOf_[id] = Intern(group);
  }
}

void SoundManager::SetConnection(const std::string& name, std::vector<std::string> clips) {
  connections_[name] = std::move(clips);
}

bool SoundManager::LoadSoundList(const std::string& path) {
  SoundList list;
  bool ok = list.Load(path);
  // Both tables are replaced even if loading fails, so groups and connections set by hand are
  // lost. Music already playing keeps its own copy of the clip list.
  groupOf_.clear();
  for (auto& [clip, group] : list.groupOf) groupOf_[Intern(clip)] = Intern(group);
  connections_ = std::move(list.connections);
  return ok;
}

// ---------------------------------------------------------------- voices

SoundHandle SoundManager::NewVoice(int clip, int cap, bool loop, double delay, std::function<void()> onEnd) {
  // Takes a free slot or adds one. The slot's generation is left as it is, because ReleaseVoice
  // has already moved it past the old handles.
  uint32_t idx;
  if (!freeVoices_.empty()) {
    idx = freeVoices_.back();
    freeVoices_.pop_back();
  } else {
    idx = static_cast<uint32_t>(voices_.size());
    voices_.emplace_back();
  }
  Voice& v = voices_[idx];
  v.inUse = true;
  v.clip = clip;
  v.cap = cap;
  v.loop = loop;
  v.delayLeft = delay;
  v.startFrame = Time::frameCount();
  // -1 means not started in the backend; Update treats such a voice as waiting.
  v.backendVoice = -1;
  v.onEnd = std::move(onEnd);
  active_.push_back(idx);
  return SoundHandle(idx, v.generation);
}

bool SoundManager::StartVoice(uint32_t index) {
  Voice& v = voices_[index];
  v.backendVoice = backend_ ? backend_->StartVoice(Name(v.clip), v.loop, effectVolume_) : -1;
  if (v.backendVoice < 0) {
    Log::Warning("[Sound] '" + Name(v.clip) + "' could not start (no free channel)");
    return false;
  }
  return true;
}

void SoundManager::ReleaseVoice(uint32_t index) {
  Voice& v = voices_[index];
  if (!v.inUse) return;
  v.inUse = false;
  // Makes existing handles stale: one holding generation 5 no longer matches once the slot is at
  // 6.
  ++v.generation;
  v.backendVoice = -1;
  v.onEnd = nullptr;
  // The slot is reused after the next update drops it from the active list.
}

void SoundManager::NoteMissing(int clip) {
  Record(SoundEventKind::Missing, clip);
  // The clip is already interned, so sizing to names_ always covers its id. The event is recorded
  // every time, the log line once per name.
  if (clip >= static_cast<int>(missingLogged_.size())) missingLogged_.resize(names_.size(), false);
  if (!missingLogged_[clip]) {
    missingLogged_[clip] = true;
    Log::Info("[Sound] no clip '" + Name(clip) + "' in " + SoundsDir() + "; it plays nothing");
  }
}

bool SoundManager::IsPlaying(SoundHandle h) const {
  if (h.index() >= voices_.size()) return false;
  const Voice& v = voices_[h.index()];
  return v.inUse && v.generation == h.generation();
}

void SoundManager::Stop(SoundHandle h) {
  if (!IsPlaying(h)) return;
  Voice& v = voices_[h.index()];
  // A voice still waiting out its delay has no backend voice to stop.
  if (v.backendVoice >= 0 && backend_) backend_->StopVoice(v.backendVoice);
  int clip = v.clip, cap = v.cap;
  ReleaseVoice(h.index());
  Record(SoundEventKind::Stop, clip, cap);
}

void SoundManager::StopAllEffects() {
  // Stop marks voices unused but leaves active_ alone, so the loop stays valid.
  for (uint32_t idx : active_) {
    if (voices_[idx].inUse) Stop(SoundHandle(idx, voices_[idx].generation));
  }
}

int SoundManager::CapFor(const std::string& clip, int clipId, const std::string& capId) {
  // An explicit cap wins, then the clip's group, then the clip itself. With clips a and b in group
  // "combo", a playing refuses b; without a group, a clip blocks only itself.
  if (!capId.empty()) return Intern(capId);
  auto it = groupOf_.find(clipId);
  return it != groupOf_.end() ? it->second : clipId;
}

bool SoundManager::IsCapPlaying(const std::string& capId) const {
  int cap = Find(capId);
  if (cap < 0) return false;
  for (uint32_t idx : active_) {
    const Voice& v = voices_[idx];
    // Voices from Play have cap -1 and never match, since Find gives ids from 0 up.
    if (v.inUse && v.cap == cap) return true;
  }
  return false;
}

int SoundManager::PlayingEffects() const {
  int n = 0;
  for (uint32_t idx : active_) n += voices_[idx].inUse ? 1 : 0;
  return n;
}

SoundHandle SoundManager::Play(const std::string& clip, bool loop, float delay, std::function<void()> onEnd) {
  const int id = Intern(clip);
  if (effectsOff_) {
    Record(SoundEventKind::Muted, id);
    return {};
  }
  if (!backend_ || !backend_->HasClip(clip)) {
    NoteMissing(id);
    return {};
  }
  // NaN, infinite and negative delays all start at once.
  double d = std::isfinite(delay) && delay > 0 ? delay : 0.0;
  SoundHandle h = NewVoice(id, -1, loop, d, std::move(onEnd));
  // A delayed voice skips this and starts in Update. Its Play event is still recorded now, at the
  // request.
  if (d <= 0 && !StartVoice(h.index())) {
    ReleaseVoice(h.index());
    return {};
  }
  Record(SoundEventKind::Play, id);
  return h;
}

SoundHandle SoundManager::PlayCap(const std::string& clip, const std::string& capId) {
  const int id = Intern(clip);
  const int cap = CapFor(clip, id, capId);
  if (effectsOff_) {
    Record(SoundEventKind::Muted, id, cap);
    return {};
  }
  if (!backend_ || !backend_->HasClip(clip)) {
    NoteMissing(id);
    return {};
  }
  // One voice per cap: the new sound is refused and the running one goes on.
  for (uint32_t idx : active_) {
    const Voice& v = voices_[idx];
    if (v.inUse && v.cap == cap) {
      Record(SoundEventKind::Refused, id, cap);
      return {};
    }
  }
  SoundHandle h = NewVoice(id, cap, false, 0, {});
  if (!StartVoice(h.index())) {
    ReleaseVoice(h.index());
    return {};
  }
  Record(SoundEventKind::Play, id, cap);
  return h;
}

TaskHandle SoundManager::PlayCapDelay(Component* host, float delay, const std::string& clip, const std::string& capId) {
  if (!host || host->IsPendingDestroy()) return {};
  float d = std::isfinite(delay) ? delay : 0.0f;
  // The cap and the mute switch are checked when the delay is over, not here.
  return host->StartTask(PlayCapLater(d, clip, capId));
}

void SoundManager::SetEffectVolume(float volume) {
  effectVolume_ = CleanVolume(volume, "effect");
  if (!backend_) return;
  for (uint32_t idx : active_) {
    const Voice& v = voices_[idx];
    // Waiting voices have no backend voice yet; they get the stored volume when they start.
    if (v.inUse && v.backendVoice >= 0) backend_->SetVoiceVolume(v.backendVoice, effectVolume_);
  }
}

void SoundManager::SetMusicVolume(float volume) {
  musicVolume_ = CleanVolume(volume, "music");
  if (backend_) backend_->SetMusicVolume(musicVolume_);
}

// ---------------------------------------------------------------- music

void SoundManager::StartMusicClip() {
  musicPlaying_ = false;
  if (!backend_ || musicClips_.empty()) return;
  // A single clip loops in the backend. In a longer list each clip plays once and Update starts
  // the next.
  const bool loopOne = musicClips_.size() == 1;
  for (size_t tries = 0; tries < musicClips_.size(); ++tries) {
    // Skips clips that cannot play. With 3 clips and musicIndex_ 2 the order is 2, 0, 1; if all
    // fail, musicPlaying_ stays false.
    size_t i = (musicIndex_ + tries) % musicClips_.size();
    if (backend_->PlayMusic(musicClips_[i], loopOne, musicVolume_)) {
      musicIndex_ = i;
      musicPlaying_ = true;
      return;
    }
  }
}

bool SoundManager::PlayConnection(const std::string& name) {
  if (!backend_) return false;
  // Asking again for the music that is already playing does not restart it.
  if (name == connection_ && musicPlaying_ && backend_->IsMusicPlaying()) return true;
  backend_->StopMusic();
  connection_ = name;
  auto it = connections_.find(name);
  if (it != connections_.end()) {
    musicClips_ = it->second;
  } else {
    // A name without a connection is taken as a clip name.
    musicClips_.assign(1, name);
  }
  musicIndex_ = 0;
  Record(SoundEventKind::MusicPlay, Intern(name));
  StartMusicClip();
  return musicPlaying_;
}

void SoundManager::StopMusic() {
  if (backend_) backend_->StopMusic();
  const bool had = !connection_.empty();
  // Interned before connection_ is cleared. Clearing it also keeps UseBackend from starting this
  // music again.
  int id = had ? Intern(connection_) : -1;
  connection_.clear();
  musicClips_.clear();
  musicPlaying_ = false;
  if (had) Record(SoundEventKind::MusicStop, id);
}

// ---------------------------------------------------------------- per frame

void SoundManager::Update() {
  if (!backend_) return;
  const double dt = Time::unscaledDeltaTime();
  const int frame = Time::frameCount();
  // Goes first, so voices that finish in this step are retired in the same frame.
  backend_->Update(dt);
  // Index loop: an end callback may start sounds.
  for (size_t i = 0; i < active_.size(); ++i) {
    // The slot index is kept rather than a reference, because an end callback may add voices and
    // make voices_ grow.
    const uint32_t idx = active_[i];
    if (!voices_[idx].inUse) continue;
    if (voices_[idx].backendVoice < 0) {
      Voice& v = voices_[idx];
      // The delay counts from the frame after the request: 0.5 s asked for in frame 10, with steps
      // of 0.1 s, starts in frame 15.
      if (v.startFrame == frame) continue;
      v.delayLeft -= dt;
      if (v.delayLeft > 1e-6) continue;
      if (effectsOff_) {
        Record(SoundEventKind::Muted, v.clip, v.cap);
        ReleaseVoice(idx);
      } else if (!StartVoice(idx)) {
        ReleaseVoice(idx);
      }
      continue;
    }
    if (backend_->IsVoicePlaying(voices_[idx].backendVoice)) continue;
    // Moved out because ReleaseVoice clears it. Releasing before the call means the callback finds
    // the handle dead and the cap free, so it can play the same cap again.
    auto onEnd = std::move(voices_[idx].onEnd);
    int clip = voices_[idx].clip, cap = voices_[idx].cap;
    ReleaseVoice(idx);
    Record(SoundEventKind::End, clip, cap);
    if (onEnd) SafeCall("Sound", onEnd);
  }
  // Slots are freed only after the loop. Freed earlier, one could be reused by a callback while
  // still listed, and would then stand in active_ twice.
  std::erase_if(active_, [this](uint32_t idx) {
    if (voices_[idx].inUse) return false;
    freeVoices_.push_back(idx);
    return true;
  });

  if (musicPlaying_ && !backend_->IsMusicPlaying()) {
    if (musicClips_.size() > 1) {
      // Wraps around, so a list repeats from its start: with 2 clips, index 1 goes to (1 + 1) % 2
      // = 0.
      musicIndex_ = (musicIndex_ + 1) % musicClips_.size();
      StartMusicClip();
    } else {
      musicPlaying_ = false;
    }
  }
}

// ---------------------------------------------------------------- handle

bool SoundHandle::IsPlaying() const {
  SoundManager* m = SoundManager::Existing();
  // Without a manager the handle simply reads as not playing.
  return m && m->IsPlaying(*this);
}

void SoundHandle::Stop() const {
  if (SoundManager* m = SoundManager::Existing()) m->Stop(*this);
}

}  // namespace engine
