/*
 * Simulates playback by counting down clip lengths instead of producing sound. LengthOf is the
 * common entry: it finds a clip's length in the table or on disk and remembers it, with a negative
 * length meaning the clip is missing. StartVoice and PlayMusic copy that length into a countdown,
 * and Update lowers the countdowns and marks what has run out as finished. Without calls to Update
 * nothing ends on its own.
 */
#include "engine/audio/recording_audio_backend.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

RecordingAudioBackend::RecordingAudioBackend(std::string soundsDir) : dir_(std::move(soundsDir)) {}

// Zero, negative and NaN lengths become 0, because a negative entry in clips_ would mean a missing
// clip.
void RecordingAudioBackend::AddClip(const std::string& clip, double seconds) {
  clips_[clip] = seconds > 0 ? seconds : 0;
}

// Also forgets a length or a miss remembered from disk, so the next request looks for the file
// again.
void RecordingAudioBackend::RemoveClip(const std::string& clip) { clips_.erase(clip); }

double RecordingAudioBackend::WavSeconds(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  char riff[12];
  if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return -1;
  uint32_t byteRate = 0;
  // Walk the chunks; bounded so a corrupt size cannot loop for ever.
  for (int chunks = 0; chunks < 64; ++chunks) {
    char head[8];
    // A file that runs out before its data chunk ends up here and counts as unreadable.
    if (!in.read(head, 8)) return -1;
    // Sizes are little-endian. The bytes go through uint8_t so that values above 127 do not
    // sign-extend, and the top byte is widened before the shift so it cannot overflow an int.
    uint32_t size = static_cast<uint8_t>(head[4]) | static_cast<uint8_t>(head[5]) << 8 |
                    static_cast<uint8_t>(head[6]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(head[7])) << 24;
    if (std::memcmp(head, "fmt ", 4) == 0) {
      char fmt[16];
      if (size < 16 || !in.read(fmt, 16)) return -1;
      byteRate = static_cast<uint8_t>(fmt[8]) | static_cast<uint8_t>(fmt[9]) << 8 |
                 static_cast<uint8_t>(fmt[10]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(fmt[11])) << 24;
      // Skips what is left of a longer fmt chunk plus the pad byte after an odd size: size 18
      // skips 18 - 16 + 0 = 2 bytes.
      in.seekg(static_cast<std::streamoff>(size) - 16 + (size & 1), std::ios::cur);
    } else if (std::memcmp(head, "data", 4) == 0) {
      // Needs the fmt chunk to come first, since it supplies the byte rate. 88200 data bytes at
      // 176400 bytes a second give 0.5 s.
      return byteRate > 0 ? static_cast<double>(size) / byteRate : -1;
    } else {
      // Chunks start on even offsets, so a 5-byte chunk is skipped as 6.
      in.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
    }
    if (!in) return -1;
  }
  return -1;
}

double RecordingAudioBackend::LengthOf(const std::string& clip) {
  auto it = clips_.find(clip);
  if (it != clips_.end()) return it->second;
  std::string file = FindClipFile(dir_, clip);
  if (file.empty()) {
    clips_[clip] = -1;  // remembered: a missing clip is not looked for on disk at every play
    return -1;
  }
  double len = kNominalSeconds;
  if (file.size() > 4 && (file.ends_with(".wav") || file.ends_with(".WAV"))) {
    len = WavSeconds(file);
    if (len < 0) {
      Log::Warning("[Sound] unreadable WAV header in '" + file + "'; counted as 1 s");
      len = kNominalSeconds;
    }
  }
  // The nominal length is remembered too, so a bad header is warned about once and not at every
  // play.
  clips_[clip] = len;
  return len;
}

bool RecordingAudioBackend::HasClip(const std::string& clip) { return LengthOf(clip) >= 0; }

int RecordingAudioBackend::StartVoice(const std::string& clip, bool loop, float volume) {
  double len = LengthOf(clip);
  if (len < 0) return -1;
  // Reuse a finished slot so a long run keeps a small table.
  int id = -1;
  // Ids are slot indexes and come back into use, so a caller has to drop an id once its voice has
  // stopped.
  for (size_t i = 0; i < voices_.size(); ++i) {
    if (!voices_[i].playing) {
      id = static_cast<int>(i);
      break;
    }
  }
  if (id < 0) {
    id = static_cast<int>(voices_.size());
    voices_.emplace_back();
  }
  Voice& v = voices_[id];
  v.length = len;
  v.remaining = len;
  v.loop = loop;
  v.playing = true;
  v.volume = volume;
  v.startFrame = Time::frameCount();  // the length counts from the next frame, like a task wait
  return id;
}

void RecordingAudioBackend::StopVoice(int voice) {
  if (voice >= 0 && voice < static_cast<int>(voices_.size())) voices_[voice].playing = false;
}

bool RecordingAudioBackend::IsVoicePlaying(int voice) {
  return voice >= 0 && voice < static_cast<int>(voices_.size()) && voices_[voice].playing;
}

void RecordingAudioBackend::SetVoiceVolume(int voice, float volume) {
  if (voice >= 0 && voice < static_cast<int>(voices_.size())) voices_[voice].volume = volume;
}

float RecordingAudioBackend::voiceVolume(int voice) const {
  // A finished voice still reports its last volume until the slot is reused; an unknown id gives
  // 0.
  return voice >= 0 && voice < static_cast<int>(voices_.size()) ? voices_[voice].volume : 0.0f;
}

bool RecordingAudioBackend::PlayMusic(const std::string& clip, bool loop, float volume) {
  double len = LengthOf(clip);
  if (len < 0) {
    // A missing clip also silences the music that was playing, as in the SDL back end.
    StopMusic();
    return false;
  }
  music_ = clip;
  musicRemaining_ = len;
  musicLoop_ = loop;
  musicPlaying_ = true;
  musicVolume_ = volume;
  musicStartFrame_ = Time::frameCount();
  return true;
}

void RecordingAudioBackend::StopMusic() {
  // Only an explicit stop clears the name; music that runs out keeps it in music_.
  music_.clear();
  musicPlaying_ = false;
}

bool RecordingAudioBackend::IsMusicPlaying() { return musicPlaying_; }

void RecordingAudioBackend::Update(double dt) {
  const int frame = Time::frameCount();
  for (auto& v : voices_) {
    // Looping voices never count down. A 1 s voice started in frame 10 with steps of 0.25 s is
    // lowered in frames 11 to 14 and ends in frame 14.
    if (!v.playing || v.loop || v.startFrame == frame) continue;
    v.remaining -= dt;
    // The small margin absorbs rounding left by repeated subtraction, which could otherwise keep a
    // voice alive one frame longer.
    if (v.remaining <= 1e-6) v.playing = false;
  }
  if (musicPlaying_ && !musicLoop_ && musicStartFrame_ != frame) {
    musicRemaining_ -= dt;
    if (musicRemaining_ <= 1e-6) musicPlaying_ = false;
  }
}

int RecordingAudioBackend::playingVoices() const {
  int n = 0;
  for (auto& v : voices_) n += v.playing ? 1 : 0;
  return n;
}

}  // namespace engine
