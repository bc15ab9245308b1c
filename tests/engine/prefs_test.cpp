/*
 * Checks the preference stores from two sides: as PrefStore objects opened on a path, and through
 * the static Prefs and ObscuredPrefs calls that share one folder. The usual route is to set
 * values, save, and construct another PrefStore on the same path, since construction is what loads
 * the file. The parameterized tests run once per store kind on a fresh folder, so both kinds must
 * meet the same contract. Captured log lines tell a quiet load from a reported problem. The static
 * stores outlive a single test, so their fixture opens them before each one and resets them after.
 */
#include "engine/platform/prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "engine/platform/files.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/pref_store.h"
#include "tests/engine/alloc_counter.h"
#include "tests/support/child_process.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::PrefStore;
using Kind = engine::PrefStore::Kind;
namespace fs = std::filesystem;

// Reads the raw bytes, with binary mode keeping them untranslated. A file that can't be opened
// gives an empty string, not an error, so callers that depend on the file existing assert that
// separately.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the path held. A failed open goes unreported here, so the parent folder has to
// exist already.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// One value of each type and its edge cases; `set` writes it, `check` reads it back.
struct Case {
  const char* name;
  std::function<void(PrefStore&)> set;
  std::function<void(const PrefStore&)> check;
};

// The round-trip test puts all of these into one store before checking any, so each case needs
// keys that no other case uses. Strings are captured by value because the lambdas outlive this
// function's locals.
std::vector<Case> Cases() {
  const std::string big(100000, 'x');
  // The explicit length keeps all three bytes; built from the literal alone, the string would stop
  // at the NUL and hold just "a".
  const std::string withNul("a\0b", 3);
  return {
      {"int max", [](PrefStore& s) { s.SetInt("i.max", std::numeric_limits<int32_t>::max()); },
       [](const PrefStore& s) { EXPECT_EQ(s.GetInt("i.max", 0), std::numeric_limits<int32_t>::max()); }},
      {"int min", [](PrefStore& s) { s.SetInt("i.min", std::numeric_limits<int32_t>::min()); },
       [](const PrefStore& s) { EXPECT_EQ(s.GetInt("i.min", 0), std::numeric_limits<int32_t>::min()); }},
      {"int64 beyond int32", [](PrefStore& s) { s.SetInt64("l", 1700000000123LL); },
       [](const PrefStore& s) { EXPECT_EQ(s.GetInt64("l", 0), 1700000000123LL); }},
      {"int64 min", [](PrefStore& s) { s.SetInt64("l.min", std::numeric_limits<int64_t>::min()); },
       [](const PrefStore& s) { EXPECT_EQ(s.GetInt64("l.min", 0), std::numeric_limits<int64_t>::min()); }},
      {"float", [](PrefStore& s) { s.SetFloat("f", 4.99f); },
       [](const PrefStore& s) { EXPECT_EQ(s.GetFloat("f", 0), 4.99f); }},
      {"float negative zero", [](PrefStore& s) { s.SetFloat("f0", -0.0f); },
       [](const PrefStore& s) { EXPECT_TRUE(std::signbit(s.GetFloat("f0", 1))); }},
      {"float tiny", [](PrefStore& s) { s.SetFloat("ft", 1e-38f); },
       [](const PrefStore& s) { EXPECT_EQ(s.GetFloat("ft", 0), 1e-38f); }},
      {"bool true", [](PrefStore& s) { s.SetBool("b1", true); },
       [](const PrefStore& s) { EXPECT_TRUE(s.GetBool("b1", false)); }},
      {"bool false", [](PrefStore& s) { s.SetBool("b0", false); },
       [](const PrefStore& s) { EXPECT_FALSE(s.GetBool("b0", true)); }},
      {"empty string", [](PrefStore& s) { s.SetString("s.empty", ""); },
       [](const PrefStore& s) {
         // The default "d" differs from the stored value, so a store that treated an empty string
         // as missing would fail here.
         EXPECT_TRUE(s.HasKey("s.empty"));
         EXPECT_EQ(s.GetString("s.empty", "d"), "");
       }},
      {"utf-8 string", [](PrefStore& s) { s.SetString("s.utf8", "h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C"); },
       [](const PrefStore& s) { EXPECT_EQ(s.GetString("s.utf8"), "h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C"); }},
      {"json text", [](PrefStore& s) { s.SetString("Save", R"({"a":[1,2],"d":"2024-01-02 03:04:05"})"); },
       [](const PrefStore& s) { EXPECT_EQ(s.GetString("Save"), R"({"a":[1,2],"d":"2024-01-02 03:04:05"})"); }},
      {"embedded NUL", [withNul](PrefStore& s) { s.SetString("s.nul", withNul); },
       [withNul](const PrefStore& s) { EXPECT_EQ(s.GetString("s.nul"), withNul); }},
      {"large string", [big](PrefStore& s) { s.SetString("s.big", big); },
       [big](const PrefStore& s) { EXPECT_EQ(s.GetString("s.big"), big); }},
      {"keys are case-sensitive",
       [](PrefStore& s) {
         s.SetInt("Coin", 1);
         s.SetInt("coin", 2);
       },
       [](const PrefStore& s) {
         EXPECT_EQ(s.GetInt("Coin"), 1);
         EXPECT_EQ(s.GetInt("coin"), 2);
         EXPECT_FALSE(s.HasKey("COIN"));
       }},
      {"empty key", [](PrefStore& s) { s.SetInt("", 7); }, [](const PrefStore& s) { EXPECT_EQ(s.GetInt("", 0), 7); }},
  };
}

// Members are initialized in declaration order, so dir must stay above path, whose initializer
// uses it. The test framework builds a new fixture for each test and kind, so no file carries over
// between them.
class PrefStoreKinds : public ::testing::TestWithParam<Kind> {
 protected:
  oaktest::TempDir dir;
  std::string path = (dir.path() / "store.dat").string();
};

// Checks the same cases twice: against the live store, then against a second one that can know the
// values only from the file. The inner scope destroys the first store before the second opens.
TEST_P(PrefStoreKinds, EveryTypeRoundTripsInMemoryAndThroughTheFile) {
  auto cases = Cases();
  {
    PrefStore store(GetParam(), path);
    // Setting everything before the first check also shows up a key that overwrites another, such
    // as "Coin" and "coin" being treated as one.
    for (auto& c : cases) c.set(store);
    for (auto& c : cases) {
      SCOPED_TRACE(std::string("in memory: ") + c.name);
      c.check(store);
    }
    ASSERT_TRUE(store.Save());
  }
  PrefStore again(GetParam(), path);
  // Filling the store from its file must not count as a change, or merely opening it would cause a
  // write at the next flush.
  EXPECT_FALSE(again.IsDirty());
  for (auto& c : cases) {
    SCOPED_TRACE(std::string("reloaded: ") + c.name);
    c.check(again);
  }
}

// A getter of another type returns the caller's default and does no conversion: the int 5 is not
// widened for GetInt64, which gives -1, nor turned into 5.0 for GetFloat, which gives 2.5. A key
// has one type at a time, so setting a string makes the earlier int unreachable.
TEST_P(PrefStoreKinds, TypeMismatchGivesDefaultAndSetReplacesTheType) {
  PrefStore store(GetParam(), path);
  store.SetInt("k", 5);
  EXPECT_EQ(store.GetString("k", "none"), "none");
  EXPECT_EQ(store.GetInt64("k", -1), -1);
  EXPECT_EQ(store.GetFloat("k", 2.5f), 2.5f);
  EXPECT_TRUE(store.GetBool("k", true));
  store.SetString("k", "text");
  EXPECT_EQ(store.GetInt("k", -9), -9);
  EXPECT_EQ(store.GetString("k"), "text");
  EXPECT_EQ(store.TypeOf("k"), engine::PrefType::String);
  EXPECT_EQ(store.GetInt("missing", 42), 42);
  EXPECT_EQ(store.GetString("missing", "dflt"), "dflt");
}

TEST_P(PrefStoreKinds, DeleteKeyAndDeleteAllReachTheFile) {
  {
    PrefStore store(GetParam(), path);
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetString("c", "3");
    store.DeleteKey("b");
    EXPECT_FALSE(store.HasKey("b"));
    ASSERT_TRUE(store.Save());
  }
  {
    PrefStore store(GetParam(), path);
    // Compares order as well as content, so Keys() has to list "a" before "c". The absence of "b"
    // shows that the deletion was saved, not just applied in memory.
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"a", "c"}));
    store.DeleteAll();
    EXPECT_EQ(store.Count(), 0u);
    ASSERT_TRUE(store.Save());
  }
  PrefStore store(GetParam(), path);
  // An emptied store must still be written on Save; if that write were skipped, "a" and "c" would
  // come back here.
  EXPECT_EQ(store.Count(), 0u);
  EXPECT_FALSE(store.HasKey("a"));
}

TEST_P(PrefStoreKinds, ASecondReaderOfTheSavedFileSeesTheSameValues) {
  PrefStore writer(GetParam(), path);
  writer.SetInt("Coin", 120);
  writer.SetString("Name", "ash");
  writer.Save();
  PrefStore reader(GetParam(), path);
  EXPECT_EQ(reader.GetInt("Coin"), 120);
  EXPECT_EQ(reader.GetString("Name"), "ash");
  // A later write by the first is seen by a later reader.
  writer.SetInt("Coin", 95);
  writer.Save();
  // A fresh store is constructed because the check concerns what the file now holds: 95, not the
  // 120 that the earlier reader loaded.
  EXPECT_EQ(PrefStore(GetParam(), path).GetInt("Coin"), 95);
}

// Damage done to a saved file; every kind must be detected.
struct Damage {
  const char* name;
  // Takes the complete bytes of a good file and returns what should replace them.
  std::function<std::string(const std::string&)> apply;
};

// Each round saves a good file, damages it, and reopens it. The expected result is an empty store,
// one error, and the damaged bytes moved to a numbered side file, which frees the original path
// for the next save.
TEST_P(PrefStoreKinds, CorruptOrTruncatedFileIsSetAsideLoggedAndTheStoreStartsEmpty) {
  std::vector<Damage> damages = {
      {"empty file", [](const std::string&) { return std::string(); }},
      {"one byte", [](const std::string& f) { return f.substr(0, 1); }},
      {"header only", [](const std::string& f) { return f.substr(0, 28); }},
      {"cut in half", [](const std::string& f) { return f.substr(0, f.size() / 2); }},
      {"last byte missing", [](const std::string& f) { return f.substr(0, f.size() - 1); }},
      {"byte flipped in a value",
       [](const std::string& f) {
         std::string d = f;
         // Flipping one bit leaves the file size unchanged, so a length check alone can't notice
         // this damage; the content has to be verified too.
         d[d.size() - 10] ^= 0x20;
         return d;
       }},
      {"byte flipped in a length",
       [](const std::string& f) {
         std::string d = f;
         d[40] ^= 0x01;
         return d;
       }},
      {"garbage appended", [](const std::string& f) { return f + "junk"; }},
      {"other text", [](const std::string&) { return std::string("Coin=100\n"); }},
  };
  for (auto& damage : damages) {
    SCOPED_TRACE(damage.name);
    // Clears the side files of the previous round as well. Without this the numbering would carry
    // on, and the check for ".corrupt-1" would look at an older round's bytes.
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
    {
      PrefStore store(GetParam(), path);
      store.SetInt("Coin", 100);
      store.SetString("Save", "some long enough record text");
      ASSERT_TRUE(store.Save());
    }
    std::string damaged = damage.apply(ReadFile(path));
    WriteFile(path, damaged);

    // Created after the good save and anew in each round, so the count of exactly one error
    // belongs to the open on the next line.
    oaktest::LogCapture log;
    PrefStore store(GetParam(), path);
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_EQ(store.GetInt("Coin", -1), -1);
    EXPECT_EQ(log.Count("[Prefs]", engine::LogType::Error), 1);
    EXPECT_FALSE(fs::exists(path));
    ASSERT_TRUE(fs::exists(path + ".corrupt-1"));
    EXPECT_EQ(ReadFile(path + ".corrupt-1"), damaged);  // kept for inspection, unchanged

    // The store works on: a new write is good, and a second damaged file gets the next name.
    store.SetInt("Coin", 7);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PrefStore(GetParam(), path).GetInt("Coin"), 7);
    // The first side file is still present, so this second damaged file must become ".corrupt-2"
    // and not overwrite the evidence already kept.
    WriteFile(path, "x");
    PrefStore third(GetParam(), path);
    EXPECT_TRUE(fs::exists(path + ".corrupt-2"));
  }
}

// Temp files carry their writer's process id at the end of the name. Opening a store must clear
// those of dead processes and leave those of running ones, without logging either.
TEST_P(PrefStoreKinds, LeftoverTempFileOfAnInterruptedWriteIsIgnored) {
  {
    PrefStore store(GetParam(), path);
    store.SetInt("Level", 12);
    store.Save();
  }
  // A writer that died mid-write, and one that is still running (this test's parent).
  pid_t dead = fork();
  // _exit skips the exit handlers and buffered output that the child copied from the test process,
  // which would otherwise run or print twice.
  if (dead == 0) _exit(0);
  // Reaping matters: until it is waited for, an exited child keeps its process id as a zombie and
  // could still look alive to the store.
  waitpid(dead, nullptr, 0);
  const std::string deadTemp = path + ".tmp." + std::to_string(dead);
  const std::string liveTemp = path + ".tmp." + std::to_string(getppid());
  WriteFile(deadTemp, "half a file");
  WriteFile(liveTemp, "being written");
  oaktest::LogCapture log;
  PrefStore store(GetParam(), path);
  EXPECT_EQ(store.GetInt("Level"), 12);
  EXPECT_EQ(log.Count("[Prefs]"), 0);
  EXPECT_FALSE(fs::exists(deadTemp));  // cleared
  EXPECT_TRUE(fs::exists(liveTemp));   // left to its writer
  fs::remove(liveTemp);
  store.SetInt("Level", 13);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(PrefStore(GetParam(), path).GetInt("Level"), 13);
}

TEST_P(PrefStoreKinds, MissingFileIsAnEmptyStoreWithoutComplaint) {
  oaktest::LogCapture log;
  PrefStore store(GetParam(), path);
  EXPECT_EQ(store.Count(), 0u);
  // Stricter than counting "[Prefs]" lines: a missing file is the normal first run, so nothing at
  // all may be logged.
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(fs::exists(path));  // nothing written until something changes
}

// The last argument names the runs, giving endings such as "/Plain" and "/Obscured". Another kind
// would need its own name here as well as an entry in Values, because the lambda calls anything
// that isn't Plain "Obscured", and parameter names must be unique.
INSTANTIATE_TEST_SUITE_P(Stores, PrefStoreKinds, ::testing::Values(Kind::Plain, Kind::Obscured),
                         [](const auto& p) { return p.param == Kind::Plain ? "Plain" : "Obscured"; });

// Both kinds may be pointed at the same path by mistake. The plain file's 5 must not come through;
// the reader gets its default of -1 and one log line.
TEST(PrefStoreFiles, AFileOfTheOtherKindIsNotReadAsThisOne) {
  oaktest::TempDir dir;
  std::string path = (dir.path() / "p.dat").string();
  {
    PrefStore plain(Kind::Plain, path);
    plain.SetInt("Coin", 5);
    plain.Save();
  }
  oaktest::LogCapture log;
  PrefStore obscured(Kind::Obscured, path);
  EXPECT_EQ(obscured.GetInt("Coin", -1), -1);
  EXPECT_EQ(log.Count("[Prefs]"), 1);
}

bool Contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

TEST(ObscuredStore, ValuesAndKeysDoNotAppearInTheFileBytes) {
  oaktest::TempDir dir;
  const std::string secret = "PlayerSecretRecord";
  const int32_t coins = 987654321;
  // Copies the integer's bytes as they lie in memory, which on a little-endian machine are B1 68
  // DE 3A for 987654321. The search therefore looks for the binary form, while the decimal text is
  // a separate needle below.
  const std::string coinsLE(reinterpret_cast<const char*>(&coins), 4);
  auto fill = [&](PrefStore& s) {
    s.SetString("SaveRecordKey", secret);
    s.SetInt("CoinKey", coins);
    s.SetInt64("StampKey", 1234567890123LL);
  };
  std::string plainPath = (dir.path() / "plain.dat").string();
  std::string obscuredPath = (dir.path() / "obscured.dat").string();
  {
    PrefStore plain(Kind::Plain, plainPath);
    fill(plain);
    plain.Save();
    PrefStore obscured(Kind::Obscured, obscuredPath);
    fill(obscured);
    obscured.Save();
  }
  // The same search finds everything in the plain file, so its misses below mean something.
  std::string plainBytes = ReadFile(plainPath);
  ASSERT_TRUE(Contains(plainBytes, secret));
  ASSERT_TRUE(Contains(plainBytes, coinsLE));
  ASSERT_TRUE(Contains(plainBytes, "CoinKey"));

  std::string bytes = ReadFile(obscuredPath);
  // Besides the full key and value, this looks for fragments ("SaveRecord", "Secret"), so a file
  // that hid only part of a string would still fail.
  for (const std::string& needle : {secret, coinsLE, std::string("CoinKey"), std::string("SaveRecord"),
                                    std::string("987654321"), std::string("Secret")}) {
    EXPECT_FALSE(Contains(bytes, needle)) << needle;
  }
  // Each write uses a fresh stream: the same contents saved twice differ on disk.
  {
    PrefStore obscured(Kind::Obscured, obscuredPath);
    // Setting an equal value doesn't mark a store as changed, so the value goes to 987654322 and
    // back. That leaves the contents as they were but the store dirty, which makes the Save below
    // write again.
    obscured.SetInt("CoinKey", coins + 1);
    obscured.SetInt("CoinKey", coins);
    obscured.Save();
  }
  EXPECT_NE(ReadFile(obscuredPath), bytes);
  EXPECT_EQ(PrefStore(Kind::Obscured, obscuredPath).GetString("SaveRecordKey"), secret);
}

// The static stores are shared by the whole process. TearDown runs before the dir member is
// destroyed, so the stores let go of the folder while it still exists; without the Reset, values
// would leak into the next test.
class PrefsFacade : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(engine::Prefs::Open(dir.str())); }
  void TearDown() override { engine::Prefs::Reset(); }
  oaktest::TempDir dir;
};

// WriteCount is cumulative, so the expected numbers are running totals: plain goes 0, 1, 1, 1 and
// obscured 0, 1, 1, 2 over the four flushes.
TEST_F(PrefsFacade, FlushWritesEachChangedStoreOnceAndNothingWhenClean) {
  auto& plain = engine::Prefs::Store();
  auto& obscured = engine::ObscuredPrefs::Store();
  engine::FlushDirtyPrefs();
  EXPECT_EQ(plain.WriteCount(), 0u);
  EXPECT_EQ(obscured.WriteCount(), 0u);

  // Several changes in one frame: one write per store at the end of the frame.
  engine::Prefs::SetInt("Level", 3);
  engine::Prefs::SetString("Name", "ash");
  engine::Prefs::SetFloat("Volume", 0.5f);
  engine::ObscuredPrefs::SetInt("Coin", 100);
  engine::ObscuredPrefs::SetInt("Coin", 110);
  EXPECT_FALSE(fs::exists(dir.path() / engine::Prefs::kFileName));  // Set alone writes nothing
  engine::FlushDirtyPrefs();
  EXPECT_EQ(plain.WriteCount(), 1u);
  EXPECT_EQ(obscured.WriteCount(), 1u);
  EXPECT_TRUE(fs::exists(dir.path() / engine::Prefs::kFileName));
  // Reads the file through a separate store, so the 110 comes from disk. Of the two sets in the
  // frame, 100 then 110, the later one is what gets written.
  EXPECT_EQ(PrefStore(Kind::Obscured, (dir.path() / engine::ObscuredPrefs::kFileName).string()).GetInt("Coin"), 110);

  // Clean frames, and frames that only rewrite equal values or delete nothing, write nothing.
  engine::FlushDirtyPrefs();
  engine::Prefs::SetInt("Level", 3);
  engine::Prefs::SetString("Name", "ash");
  engine::ObscuredPrefs::SetInt("Coin", 110);
  engine::Prefs::DeleteKey("no such key");
  engine::FlushDirtyPrefs();
  EXPECT_EQ(plain.WriteCount(), 1u);
  EXPECT_EQ(obscured.WriteCount(), 1u);

  // A change to one store writes only that one.
  engine::ObscuredPrefs::SetInt("Coin", 111);
  engine::FlushDirtyPrefs();
  EXPECT_EQ(plain.WriteCount(), 1u);
  EXPECT_EQ(obscured.WriteCount(), 2u);
}

// The first sets and the flush happen before counting starts, since adding keys and writing files
// may allocate. After that, 100 frames repeat the stored value, so the stores stay clean and each
// flush has nothing to write.
TEST_F(PrefsFacade, CleanFlushAndUnchangedNumberSetsDoNotAllocate) {
  engine::Prefs::SetInt("Level", 3);
  engine::ObscuredPrefs::SetInt("Coin", 100);
  engine::FlushDirtyPrefs();
  oaktest::AllocationCounter allocations;
  for (int frame = 0; frame < 100; ++frame) {
    engine::ObscuredPrefs::SetInt("Coin", 100);
    (void)engine::ObscuredPrefs::GetInt("Coin");
    engine::FlushDirtyPrefs();
  }
  EXPECT_EQ(allocations.count(), 0u);
}

TEST_F(PrefsFacade, SaveWritesNowAndReopeningTheFolderReadsTheSameValues) {
  engine::Prefs::SetInt64("LastLoginTime", 1700000000);
  engine::ObscuredPrefs::SetBool("Migrated", true);
  // Saves the obscured store alone. The plain one stays dirty on purpose, so that the reopening
  // below has an unsaved value to deal with.
  ASSERT_TRUE(engine::ObscuredPrefs::Save());
  EXPECT_FALSE(engine::ObscuredPrefs::Store().IsDirty());
  EXPECT_TRUE(engine::Prefs::Store().IsDirty());
  // Re-pointing writes what is still unsaved, then reads the files back.
  ASSERT_TRUE(engine::Prefs::Open(dir.str()));
  EXPECT_EQ(engine::Prefs::GetInt64("LastLoginTime"), 1700000000);
  EXPECT_TRUE(engine::ObscuredPrefs::GetBool("Migrated"));
  // DeleteAll of one store leaves the other.
  engine::Prefs::DeleteAll();
  engine::FlushDirtyPrefs();
  ASSERT_TRUE(engine::Prefs::Open(dir.str()));
  EXPECT_FALSE(engine::Prefs::HasKey("LastLoginTime"));
  EXPECT_TRUE(engine::ObscuredPrefs::HasKey("Migrated"));
}

// Reset discards unsaved changes, whereas a repeated Open writes them first. Level 9 must
// therefore be gone both right after the Reset and after reopening the folder, which shows that it
// never reached the disk.
TEST_F(PrefsFacade, ResetDropsUnsavedValuesAndUnusableFolderFallsBackToMemory) {
  engine::Prefs::SetInt("Level", 9);
  engine::Prefs::Reset();
  EXPECT_FALSE(engine::Prefs::HasKey("Level"));
  ASSERT_TRUE(engine::Prefs::Open(dir.str()));
  EXPECT_FALSE(engine::Prefs::HasKey("Level"));

  // A file where the folder should be: logged, and the game runs on with memory stores.
  std::string blocker = (dir.path() / "blocker").string();
  WriteFile(blocker, "x");
  oaktest::LogCapture log;
  // The parent of "sub" is a regular file, so the folder can't be created, whatever permissions
  // the test runs with.
  EXPECT_FALSE(engine::Prefs::Open(blocker + "/sub"));
  EXPECT_GE(log.Count("[Prefs]", engine::LogType::Error), 1);
  engine::Prefs::SetInt("Level", 4);
  EXPECT_EQ(engine::Prefs::GetInt("Level"), 4);
  // A memory store has an empty path and nothing to write to, yet Save reports success, so callers
  // need no special case for it.
  EXPECT_TRUE(engine::Prefs::Save());
  EXPECT_TRUE(engine::Prefs::Store().path().empty());
}

TEST(PrefStoreFiles, AFifoInPlaceOfTheSaveFileIsSetAsideWithoutBlocking) {
  oaktest::TempDir dir;
  std::string path = (dir.path() / "prefs.dat").string();
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // Opening a FIFO for reading normally waits until some process opens it for writing. Running
  // this in a child keeps such a hang from stopping the whole test run. The checks are returned as
  // one bool because an expectation that failed inside the child would not be recorded in the
  // parent.
  auto ok = oaktest::RunInChild([&] {
    oaktest::LogCapture log;
    PrefStore store(Kind::Plain, path);
    if (store.Count() != 0 || log.Count("[Prefs]", engine::LogType::Error) != 1) return false;
    store.SetInt("Coin", 3);
    return store.Save() && PrefStore(Kind::Plain, path).GetInt("Coin") == 3;
  });
  // Two separate results: a missing value means the child gave no answer, while false means it
  // finished but one of its checks failed.
  ASSERT_TRUE(ok.has_value()) << "opening the store blocked on the FIFO";
  EXPECT_TRUE(*ok);
  EXPECT_TRUE(fs::is_fifo(path + ".corrupt-1")) << "moved aside, not written into";
  EXPECT_TRUE(fs::is_regular_file(path));
}

TEST(PrefStoreFiles, ALinkToNothingInPlaceOfTheSaveFileIsNotAFirstRun) {
  oaktest::TempDir dir;
  std::string path = (dir.path() / "prefs.dat").string();
  // The first argument is the target, and the "unmounted" folder is never created, so the link
  // dangles. A plain existence test follows links and would report no file, just as on a first
  // run.
  fs::create_symlink(dir.path() / "unmounted" / "prefs.dat", path);
  oaktest::LogCapture log;
  PrefStore store(Kind::Obscured, path);
  EXPECT_EQ(store.Count(), 0u);
  EXPECT_EQ(log.Count("link to nothing", engine::LogType::Error), 1) << "not read as a first run without a word";
  EXPECT_TRUE(fs::is_symlink(path + ".corrupt-1")) << "the link is kept aside, pointing where it did";
  store.SetInt("Coin", 4);
  ASSERT_TRUE(store.Save());
  // symlink_status does not follow links, so this passes only if the save put a real file at the
  // path and did not write through a link.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
  EXPECT_EQ(PrefStore(Kind::Obscured, path).GetInt("Coin"), 4);
}

// The store is opened while its folder exists, and the folder is then removed, so the open
// succeeds and the later write fails. The values have to stay in memory meanwhile.
TEST(PrefStoreFiles, AFailedWriteKeepsValuesAndIsNotRetriedEveryFrame) {
  oaktest::TempDir dir;
  std::string folder = (dir.path() / "gone").string();
  fs::create_directories(folder);
  PrefStore store(Kind::Plain, folder + "/p.dat");
  fs::remove_all(folder);
  oaktest::LogCapture log;
  store.SetInt("Coin", 5);
  store.SaveIfDirty();
  EXPECT_EQ(log.Count("[Prefs]", engine::LogType::Error), 1);
  store.SaveIfDirty();
  store.SaveIfDirty();
  // The total is still 1 after two more calls, so a failed save is not attempted and logged again
  // while nothing has changed.
  EXPECT_EQ(log.Count("[Prefs]", engine::LogType::Error), 1);
  EXPECT_EQ(store.GetInt("Coin"), 5);
  // Once the folder is back, the next change writes everything.
  fs::create_directories(folder);
  // Setting a new key is what allows another attempt. The write covers the full set, so "Coin",
  // whose own save failed, reaches the file along with "Gem".
  store.SetInt("Gem", 1);
  store.SaveIfDirty();
  PrefStore reread(Kind::Plain, folder + "/p.dat");
  EXPECT_EQ(reread.GetInt("Coin"), 5);
  EXPECT_EQ(reread.GetInt("Gem"), 1);
}

}  // namespace
