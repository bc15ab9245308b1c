/*
 * Tests the sound manager against a recording back end that plays nothing and can be asked what it
 * would be playing. The fixture writes a small sound list, registers clips of known length and
 * steps the engine frame by frame, so the ends of sounds fall on exact frames: 60 frames are one
 * second. The tests then compare handles, event counts and the back end's voices and music. The
 * last test leaves the manager out and drives the SDL mixer back end directly with a WAV file
 * written here.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/recording_audio_backend.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/audio/sound_list.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/engine.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

using namespace engine;

namespace {

// A silent mono 16-bit PCM WAV of the given length.
void WriteWav(const std::filesystem::path& path, double seconds, int rate = 8000) {
  // At the default rate 0.25 s gives 2000 samples and 4000 bytes, since a mono 16-bit sample takes
  // two bytes.
  const uint32_t samples = static_cast<uint32_t>(seconds * rate);
  const uint32_t dataSize = samples * 2;
  std::ofstream out(path, std::ios::binary);
  // WAV stores numbers lowest byte first, so the bytes are split by hand and do not depend on the
  // machine's byte order.
  auto u32 = [&](uint32_t v) { out.put(v & 0xff).put((v >> 8) & 0xff).put((v >> 16) & 0xff).put((v >> 24) & 0xff); };
  auto u16 = [&](uint16_t v) { out.put(v & 0xff).put((v >> 8) & 0xff); };
  out.write("RIFF", 4);
  // The RIFF size counts what follows it: 4 bytes for "WAVE", 24 for the "fmt " chunk and 8 for
  // the data header make 36, the extra LIST chunk adds 12, then come the samples.
  u32(36 + 12 + dataSize);
  out.write("WAVE", 4);
  out.write("LIST", 4);  // an extra chunk before "fmt " must be skipped
  u32(4);
  out.write("INFO", 4);
  out.write("fmt ", 4);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataSize);
  for (uint32_t i = 0; i < dataSize; ++i) out.put(0);
}

class AudioTest : public oaktest::EngineTest {
 protected:
  // The order matters: the folder must exist before the list is written, and both the folder
  // setting and the list must be in place before Instance() creates the manager that reads them.
  // The stream is a temporary, so the file is closed and complete at the end of its statement.
  void SetUp() override {
    EngineTest::SetUp();
    std::filesystem::create_directories(dir.path() / "sounds");
    SoundManager::SetSoundsDir((dir.path() / "sounds").string());
    std::ofstream(dir.path() / "sounds" / "sounds.json") << R"({
      "groups": { "combo": ["combo_01", "combo_02"], "ui": ["click"] },
      "connections": { "BGM": "bgm_level", "Lobby_1": ["lobby_a", "lobby_b"], "Silent": [] }
    })";
    sm = SoundManager::Instance();
    auto rec = std::make_unique<RecordingAudioBackend>(SoundManager::SoundsDir());
    for (const char* c : {"combo_01", "combo_02", "click", "loop", "bomb", "bgm_level"}) rec->AddClip(c, 1.0);
    rec->AddClip("lobby_a", 0.5);
    rec->AddClip("lobby_b", 0.5);
    sm->UseBackend(std::move(rec));
    RunFrames(1);  // the manager starts
  }
  void TearDown() override {
    // The sounds folder is a static setting that outlives the test, while the temporary folder
    // goes away with the fixture.
    SoundManager::SetSoundsDir({});
    EngineTest::TearDown();
  }
  RecordingAudioBackend* rec() { return sm->recording(); }

  oaktest::TempDir dir;
  SoundManager* sm = nullptr;
};

TEST_F(AudioTest, CapsByIdAndByGroup) {
  EXPECT_EQ(sm->GroupOf("combo_02"), "combo");
  // An empty cap id is the clip's group: two clips of one group play once.
  EXPECT_TRUE(sm->PlayCap("combo_01"));
  EXPECT_FALSE(sm->PlayCap("combo_02"));
  EXPECT_FALSE(sm->PlayCap("combo_01"));
  // An explicit cap id is its own channel.
  EXPECT_TRUE(sm->PlayCap("combo_02", "BlockRemove"));
  EXPECT_FALSE(sm->PlayCap("click", "BlockRemove"));
  EXPECT_TRUE(sm->IsCapPlaying("BlockRemove"));
  // A clip of no group is its own group; plain plays are never capped.
  EXPECT_TRUE(sm->PlayCap("bomb"));
  EXPECT_FALSE(sm->PlayCap("bomb"));
  EXPECT_TRUE(sm->Play("bomb"));
  EXPECT_TRUE(sm->Play("bomb"));
  // The four refusals are the second and third combo plays, click on the busy BlockRemove cap and
  // the second capped bomb.
  EXPECT_EQ(sm->CountEvents(SoundEventKind::Refused), 4);
  EXPECT_EQ(sm->CountEvents(SoundEventKind::Play, "bomb"), 3);

  RunFrames(60);  // every 1 s clip has ended
  EXPECT_FALSE(sm->IsCapPlaying("BlockRemove"));
  EXPECT_EQ(sm->PlayingEffects(), 0);
  EXPECT_TRUE(sm->PlayCap("combo_02"));
  EXPECT_TRUE(sm->PlayCap("click", "BlockRemove"));
}

TEST_F(AudioTest, PlayWithDelayLoopEndCallbackAndStop) {
  int ends = 0;
  Time::SetTimeScale(0);  // the start delay counts unscaled time
  SoundHandle h = sm->Play("click", false, 0.5f, [&] { ++ends; });
  ASSERT_TRUE(h.IsPlaying()) << "a scheduled sound counts as playing";
  // The handle is live during the delay, but no voice is taken until the delay is over.
  EXPECT_EQ(rec()->playingVoices(), 0);
  RunFrames(30);
  EXPECT_EQ(rec()->playingVoices(), 1);
  // The voice began on frame 30 and the clip lasts 60 frames, so after 59 more it still plays and
  // the next frame ends it and runs the callback.
  RunFrames(59);
  EXPECT_TRUE(h.IsPlaying());
  RunFrames(1);
  EXPECT_FALSE(h.IsPlaying());
  EXPECT_EQ(ends, 1);
  Time::SetTimeScale(1);

  SoundHandle loop = sm->Play("loop", true, 0, [&] { ++ends; });
  // Five seconds is five times the clip's length, so only looping can keep it alive.
  RunFrames(300);
  EXPECT_TRUE(loop.IsPlaying());
  loop.Stop();
  EXPECT_FALSE(loop.IsPlaying());
  EXPECT_EQ(rec()->playingVoices(), 0);
  RunFrames(2);
  EXPECT_EQ(ends, 1) << "a stopped sound does not call its end callback";
  loop.Stop();  // dead handle: harmless
  // The second Stop on the dead handle adds no event.
  EXPECT_EQ(sm->CountEvents(SoundEventKind::Stop, "loop"), 1);

  // Handles stay distinct when voice slots are reused.
  SoundHandle a = sm->Play("click");
  a.Stop();
  RunFrames(1);
  SoundHandle b = sm->Play("click");
  // The old handle must stay dead even if the new sound was given the same voice slot.
  EXPECT_FALSE(a.IsPlaying());
  EXPECT_TRUE(b.IsPlaying());
}

TEST_F(AudioTest, MissingClipPlaysNothingAndLogsOnce) {
  EXPECT_FALSE(sm->Play("MG_ingame_sfx_none"));
  EXPECT_FALSE(sm->PlayCap("MG_ingame_sfx_none"));
  EXPECT_FALSE(sm->Play("../sounds/click")) << "names cannot leave the sounds folder";
  // Play and PlayCap each record a miss, but the log line is written once per name to keep a
  // repeated miss from flooding the log.
  EXPECT_EQ(sm->CountEvents(SoundEventKind::Missing, "MG_ingame_sfx_none"), 2);
  int lines = 0;
  for (auto& l : LogLines(LogType::Log)) lines += l.find("no clip 'MG_ingame_sfx_none'") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(sm->PlayingEffects(), 0);
}

TEST_F(AudioTest, EffectsOffSilencesEffectsButNotMusic) {
  SoundHandle running = sm->Play("loop", true);
  SoundHandle later = sm->Play("click", false, 0.2f);
  // The settings toggle: switch off, stop all, then the click is silent.
  sm->SetEffectsOff(true);
  sm->StopAllEffects();
  EXPECT_FALSE(running.IsPlaying());
  // The click was still waiting for its delay, so stopping all effects must also drop sounds that
  // have no voice yet.
  EXPECT_FALSE(later.IsPlaying());
  EXPECT_FALSE(sm->Play("click"));
  EXPECT_FALSE(sm->PlayCap("combo_01"));
  EXPECT_EQ(sm->CountEvents(SoundEventKind::Muted), 2);
  EXPECT_TRUE(sm->PlayConnection("BGM"));
  EXPECT_EQ(rec()->music(), "bgm_level");

  // A delayed effect scheduled while on does not start once effects are off.
  sm->SetEffectsOff(false);
  SoundHandle delayed = sm->Play("click", false, 0.1f);
  sm->SetEffectsOff(true);
  // The 0.1 s delay runs out after 6 frames, so these 10 pass the moment when the click would have
  // started.
  RunFrames(10);
  EXPECT_FALSE(delayed.IsPlaying());
  EXPECT_EQ(rec()->playingVoices(), 0);
  sm->SetEffectsOff(false);
  EXPECT_TRUE(sm->Play("click"));
}

TEST_F(AudioTest, PlayCapDelayWaitsScaledTimeAndDiesWithItsHost) {
  // PlayCapDelay ties the wait to a component, so an empty one is enough to act as host.
  struct Host : Component {};
  auto* alive = GameObject::Create("alive")->Add<Host>();
  auto* doomed = GameObject::Create("doomed")->Add<Host>();
  auto* hidden = GameObject::Create("hidden")->Add<Host>();
  sm->PlayCapDelay(alive, 0.5f, "combo_01");
  sm->PlayCapDelay(doomed, 0.5f, "bomb");
  sm->PlayCapDelay(hidden, 0.5f, "click");
  Time::SetTimeScale(0);
  RunFrames(60);
  EXPECT_EQ(sm->CountEvents(SoundEventKind::Play), 0) << "time scale 0 holds it";
  Time::SetTimeScale(1);
  GameObject::Destroy(doomed->gameObject());
  hidden->gameObject()->SetActive(false);
  // None of the 0.5 s was used up at time scale 0, so the whole wait of 30 frames is still ahead:
  // nothing after 29, the play on the next.
  RunFrames(29);
  EXPECT_EQ(sm->CountEvents(SoundEventKind::Play), 0);
  RunFrames(1);
  EXPECT_EQ(sm->CountEvents(SoundEventKind::Play, "combo_01"), 1);
  // These frames would reveal a late play from the destroyed or inactive host. They also let
  // combo_01 end, which frees the combo cap for the next step.
  RunFrames(60);
  EXPECT_EQ(sm->CountEvents(SoundEventKind::Play, "bomb"), 0);
  EXPECT_EQ(sm->CountEvents(SoundEventKind::Play, "click"), 0);
  // The delayed play is a limited one: it respects a busy cap.
  sm->PlayCap("combo_02");
  sm->PlayCapDelay(alive, 0.1f, "combo_01");
  RunFrames(6);
  EXPECT_EQ(sm->CountEvents(SoundEventKind::Refused, "combo_01"), 1);
  // With no host there is nothing to carry the wait, so the result is a routine that is not
  // running.
  EXPECT_FALSE(sm->PlayCapDelay(nullptr, 0.1f, "click").IsRunning());
}

TEST_F(AudioTest, MusicConnectionsReplaceRestoreAndStop) {
  EXPECT_TRUE(sm->PlayConnection("BGM"));
  EXPECT_EQ(sm->CurrentConnection(), "BGM");
  EXPECT_EQ(rec()->music(), "bgm_level");
  EXPECT_TRUE(sm->PlayConnection("BGM"));
  EXPECT_EQ(sm->CountEvents(SoundEventKind::MusicPlay, "BGM"), 1) << "the playing connection is left alone";

  // A temporary connection, then the remembered one again.
  std::string previous = sm->CurrentConnection();
  EXPECT_TRUE(sm->PlayConnection("Lobby_1"));
  EXPECT_EQ(rec()->music(), "lobby_a");
  // Half a second is 30 frames; the extra one gives the manager a frame to see the clip's end and
  // start the next. After the last clip the set begins again.
  RunFrames(31);  // 0.5 s clips: a set of two plays them in turn
  EXPECT_EQ(rec()->music(), "lobby_b");
  RunFrames(31);
  EXPECT_EQ(rec()->music(), "lobby_a");
  EXPECT_TRUE(sm->PlayConnection(previous));
  EXPECT_EQ(rec()->music(), "bgm_level");

  // A connection with no clip (or an empty set) is remembered but plays nothing.
  EXPECT_FALSE(sm->PlayConnection("Title_1stHappyAnniversary"));
  // The name is stored even though nothing plays, and the music of the connection before it is
  // stopped.
  EXPECT_EQ(sm->CurrentConnection(), "Title_1stHappyAnniversary");
  EXPECT_FALSE(rec()->IsMusicPlaying());
  EXPECT_FALSE(sm->PlayConnection("Silent"));

  sm->PlayConnection("BGM");
  sm->StopMusic();
  EXPECT_EQ(sm->CurrentConnection(), "");
  EXPECT_FALSE(rec()->IsMusicPlaying());
  // Replacing one connection by another, or by one without clips, does not count as a stop; the
  // single event comes from StopMusic.
  EXPECT_EQ(sm->CountEvents(SoundEventKind::MusicStop), 1);
}

TEST_F(AudioTest, VolumesAreClampedAndReachPlayingSounds) {
  SoundHandle h = sm->Play("loop", true);
  sm->SetEffectVolume(0.25f);
  // The loop was started before the volume changed, so this shows that the new value reaches
  // voices already playing.
  EXPECT_FLOAT_EQ(rec()->voiceVolume(0), 0.25f);
  sm->SetEffectVolume(3);
  EXPECT_EQ(sm->effectVolume(), 1.0f);
  sm->SetMusicVolume(-1);
  EXPECT_EQ(sm->musicVolume(), 0.0f);
  EXPECT_EQ(rec()->musicVolume(), 0.0f);
  // NaN compares false with both limits, so clamping alone would let it through. It is reported
  // and the volume stays at 0.
  sm->SetMusicVolume(std::nanf(""));
  EXPECT_EQ(sm->musicVolume(), 0.0f);
  EXPECT_TRUE(LogContains("music volume is not a number"));
  EXPECT_TRUE(h.IsPlaying());
}

TEST_F(AudioTest, SoundListIsReadDefensively) {
  SoundList list;
  EXPECT_FALSE(list.Parse("{ not json", "test list"));
  EXPECT_TRUE(LogContains("[Sound] test list is not a JSON object"));
  EXPECT_TRUE(list.groupOf.empty());

  // Bad entries are dropped one at a time: the 3, the null, group "c" and connection "Bad" go,
  // while their valid neighbours are kept.
  EXPECT_TRUE(list.Parse(R"({"groups": {"a": ["x", 3, "y"], "b": ["x"], "c": "notalist"},
                             "connections": {"BGM": ["m1", null], "Bad": 5}})",
                         "test list"));
  EXPECT_EQ(list.groupOf.at("x"), "a") << "the first group is kept";
  EXPECT_EQ(list.groupOf.at("y"), "a");
  EXPECT_EQ(list.connections.at("BGM"), (std::vector<std::string>{"m1"}));
  EXPECT_FALSE(list.connections.count("Bad"));
  EXPECT_TRUE(LogContains("'x' is in two groups"));
  EXPECT_TRUE(LogContains("malformed entries skipped"));

  EXPECT_TRUE(list.Load((dir.path() / "absent.json").string())) << "no list is not an error";
  // Loading an absent file also clears what the earlier Parse left, here the BGM connection.
  EXPECT_TRUE(list.connections.empty());
}

TEST_F(AudioTest, ClipFilesAreFoundByNameWithTheirLength) {
  WriteWav(dir.path() / "sounds" / "MG_lobby_sfx_click.wav", 0.25);
  // The header is right but no chunk follows, so no length can be worked out and WavSeconds
  // answers with a negative number.
  std::ofstream(dir.path() / "sounds" / "broken.wav") << "RIFFxxxxWAVE";
  EXPECT_NEAR(RecordingAudioBackend::WavSeconds((dir.path() / "sounds" / "MG_lobby_sfx_click.wav").string()), 0.25,
              1e-9);
  EXPECT_LT(RecordingAudioBackend::WavSeconds((dir.path() / "sounds" / "broken.wav").string()), 0);

  // No clip is registered on this back end, so it has to find them as files in the sounds folder.
  sm->UseBackend(std::make_unique<RecordingAudioBackend>(SoundManager::SoundsDir()));
  SoundHandle h = sm->Play("MG_lobby_sfx_click");
  ASSERT_TRUE(h.IsPlaying());
  RunFrames(15);
  EXPECT_FALSE(h.IsPlaying());
  // An unreadable length does not stop the clip from being played; it only leaves a log line.
  EXPECT_TRUE(sm->Play("broken"));
  EXPECT_TRUE(LogContains("unreadable WAV header"));
}

TEST_F(AudioTest, EngineResetMakesAFreshManager) {
  sm->PlayConnection("BGM");
  SoundHandle h = sm->Play("loop", true);
  eng().Reset();
  // Existing() reports the manager without creating one, unlike Instance(). From here on sm points
  // to the old manager and must not be used; the handle may still be asked and answers that it is
  // not playing.
  EXPECT_EQ(SoundManager::Existing(), nullptr);
  EXPECT_FALSE(h.IsPlaying());
  SoundManager* fresh = SoundManager::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->CurrentConnection(), "");
  EXPECT_EQ(fresh->GroupOf("combo_01"), "combo") << "the sound list is read again";
}

// The SDL2_mixer back end on SDL's silent "dummy" driver: clip loading, voices and music.
TEST(AudioSdlMixer, PlaysAndStopsClipFiles) {
  oaktest::TempDir dir;
  WriteWav(dir.path() / "beep.wav", 2.0, 22050);
  // SDL reads the driver name when audio is opened, so the variable must be set before Open.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto b = SdlMixerBackend::Open(dir.str(), 8);
  if (!b) GTEST_SKIP() << "no SDL audio driver";
  EXPECT_FALSE(b->HasClip("missing"));
  EXPECT_EQ(b->StartVoice("missing", false, 1), -1);
  ASSERT_TRUE(b->HasClip("beep"));
  // Voices run in real time here, and the two-second clip leaves ample room for the checks. A
  // voice number is 0 or more, and -1 means that nothing started.
  int v = b->StartVoice("beep", false, 0.5f);
  ASSERT_GE(v, 0);
  EXPECT_TRUE(b->IsVoicePlaying(v));
  int w = b->StartVoice("beep", true, 1);
  EXPECT_NE(v, w);
  b->StopVoice(v);
  EXPECT_FALSE(b->IsVoicePlaying(v));
  EXPECT_TRUE(b->IsVoicePlaying(w));
  EXPECT_TRUE(b->PlayMusic("beep", true, 1));
  EXPECT_TRUE(b->IsMusicPlaying());
  b->StopMusic();
  EXPECT_FALSE(b->IsMusicPlaying());
  EXPECT_FALSE(b->PlayMusic("missing", true, 1));
}

}  // namespace
