/*
 * Plays clips through SDL_mixer and maps its reusable channels to voice ids that stay distinct
 * from one sound to the next. StartVoice loads the chunk through the cache, lets the mixer pick a
 * channel and writes the new id into channelOwner_; the other voice methods go back from id to
 * channel through Channel. Open is the way to get an instance, and the destructor undoes its setup
 * in reverse.
 */
#include "engine/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {
int MixVolume(float v) {
  // Written as a negated test so that NaN gives silence as well as zero and negative values. With
  // MIX_MAX_VOLUME at 128, 0.5 becomes 64.
  if (!(v > 0)) return 0;
  return static_cast<int>(std::lround(std::min(v, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

SdlMixerBackend::SdlMixerBackend(std::string soundsDir, int channels)
    : dir_(std::move(soundsDir)), channelOwner_(static_cast<size_t>(channels), 0) {}

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(std::string soundsDir, int channels) {
  bool ownsSubsystem = false;
  // Remembers whether this call started the audio subsystem, so that the failure path and the
  // destructor do not shut down one that was already running.
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Warning(std::string("[Sound] no audio device (") + SDL_GetError() + ")");
      return nullptr;
    }
    ownsSubsystem = true;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Warning(std::string("[Sound] cannot open the mixer (") + Mix_GetError() + ")");
    Mix_Quit();
    if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // Clamped before both uses, so the mixer is asked for as many channels as channelOwner_ has
  // entries.
  channels = std::clamp(channels, 1, 256);
  Mix_AllocateChannels(channels);
  // The constructor is private, so std::make_unique cannot call it.
  std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend(std::move(soundsDir), channels));
  b->ownsAudioSubsystem_ = ownsSubsystem;
  return b;
}

SdlMixerBackend::~SdlMixerBackend() {
  // Playback halts before its data is freed, and the data is freed while the mixer is still open.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [name, chunk] : chunks_) {
    if (chunk) Mix_FreeChunk(chunk);
  }
  for (auto& [name, mus] : music_) {
    if (mus) Mix_FreeMusic(mus);
  }
  Mix_CloseAudio();
  Mix_Quit();
  if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerBackend::Chunk(const std::string& clip) {
  auto it = chunks_.find(clip);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  std::string file = FindClipFile(dir_, clip);
  if (!file.empty()) {
    chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) Log::Warning("[Sound] cannot load '" + file + "': " + Mix_GetError());
  }
  // A failed lookup is stored as null, so neither the disk search nor the warning repeats for that
  // name.
  chunks_[clip] = chunk;
  return chunk;
}

bool SdlMixerBackend::HasClip(const std::string& clip) { return Chunk(clip) != nullptr; }

int SdlMixerBackend::StartVoice(const std::string& clip, bool loop, float volume) {
  Mix_Chunk* chunk = Chunk(clip);
  if (!chunk) return -1;
  // The first -1 asks for any free channel; the last argument counts extra repeats, so 0 plays
  // once and -1 loops without end.
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= static_cast<int>(channelOwner_.size())) return -1;  // every channel busy
  Mix_Volume(channel, MixVolume(volume));
  int voice = nextVoice_++;
  if (nextVoice_ <= 0) nextVoice_ = 1;
  // Overwrites the id of the sound that used this channel before, so that older id no longer finds
  // a channel.
  channelOwner_[channel] = voice;
  return voice;
}

int SdlMixerBackend::Channel(int voice) const {
  // Without this test, id 0 would match the first channel that has no owner.
  if (voice <= 0) return -1;
  for (size_t c = 0; c < channelOwner_.size(); ++c) {
    if (channelOwner_[c] == voice) return static_cast<int>(c);
  }
  return -1;
}

void SdlMixerBackend::StopVoice(int voice) {
  int c = Channel(voice);
  if (c < 0) return;
  Mix_HaltChannel(c);
  channelOwner_[c] = 0;
}

bool SdlMixerBackend::IsVoicePlaying(int voice) {
  int c = Channel(voice);
  if (c < 0) return false;
  if (Mix_Playing(c)) return true;
  // The sound ended by itself; clearing the owner lets later calls with this id stop at the
  // lookup.
  channelOwner_[c] = 0;
  return false;
}

void SdlMixerBackend::SetVoiceVolume(int voice, float volume) {
  int c = Channel(voice);
  if (c >= 0) Mix_Volume(c, MixVolume(volume));
}

bool SdlMixerBackend::PlayMusic(const std::string& clip, bool loop, float volume) {
  _Mix_Music* mus = nullptr;
  auto it = music_.find(clip);
  if (it != music_.end()) {
    mus = it->second;
  } else {
    std::string file = FindClipFile(dir_, clip);
    if (!file.empty()) {
      mus = Mix_LoadMUS(file.c_str());
      if (!mus) Log::Warning("[Sound] cannot load music '" + file + "': " + Mix_GetError());
    }
    music_[clip] = mus;
  }
  if (!mus) {
    Mix_HaltMusic();
    return false;
  }
  Mix_VolumeMusic(MixVolume(volume));
  // Music counts plays, not extra repeats: 1 is once here, where channels use 0.
  return Mix_PlayMusic(mus, loop ? -1 : 1) == 0;
}

void SdlMixerBackend::StopMusic() { Mix_HaltMusic(); }

bool SdlMixerBackend::IsMusicPlaying() { return Mix_PlayingMusic() != 0; }

void SdlMixerBackend::SetMusicVolume(float volume) { Mix_VolumeMusic(MixVolume(volume)); }

}  // namespace engine
