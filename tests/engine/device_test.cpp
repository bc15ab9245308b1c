/*
 * Checks state reached through static calls: the device id, platform and info, then the locale
 * table, the screen and the reachability status. The id tests work as a sequence: a file is put in
 * the data folder, Reset drops what is held in memory, and UniqueId must read, keep or replace
 * that file. Since the state outlives a single test, the fixture resets the device on both sides
 * of each of its tests, and the screen and reachability tests call Reset themselves at start and
 * end.
 */
#include "engine/platform/device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/screen.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/reachability.h"
#include "tests/support/child_process.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Device;
using engine::DevicePlatform;
using engine::SystemLanguage;
namespace fs = std::filesystem;

// gtest builds a new fixture object for each test, so each one gets its own folder and starts
// without a stored id.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::DataFolder::SetPath(dir.str());
    Device::Reset();
  }
  void TearDown() override {
    // Clears an id, platform or info set by the test, which the next test would otherwise see.
    Device::Reset();
    // Runs before the member dir is destroyed, so the data folder no longer points there once the
    // folder goes.
    engine::DataFolder::SetPath("");
  }
  oaktest::TempDir dir;
};

// Accepts the form of a generated id: exactly 32 digits, lower case. "0123456789abcdef" fails on
// its length of 16, and an upper case A fails on its range.
bool IsHexId(const std::string& id) {
  if (id.size() != 32) return false;
  for (char c : id) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

TEST_F(DeviceTest, UniqueIdIsGeneratedOnceAndPersistsAcrossRuns) {
  const std::string id = Device::UniqueId();
  EXPECT_TRUE(IsHexId(id)) << id;
  EXPECT_EQ(Device::UniqueId(), id);
  // The file ends with a line end that is not part of the id handed to callers.
  EXPECT_EQ(engine::Files::ReadText(engine::DataFolder::PathOf(Device::kDeviceIdFile)), id + "\n");
  Device::Reset();  // as a new run
  EXPECT_EQ(Device::UniqueId(), id);

  // Another data folder is another installation.
  oaktest::TempDir other;
  // No Reset here: changing the folder must be enough for UniqueId to stop returning the id it
  // gave before.
  engine::DataFolder::SetPath(other.str());
  const std::string otherId = Device::UniqueId();
  EXPECT_TRUE(IsHexId(otherId));
  EXPECT_NE(otherId, id);
  engine::DataFolder::SetPath(dir.str());
  // Going back brings the first id again, so the second folder's id has not replaced it.
  EXPECT_EQ(Device::UniqueId(), id);
}

TEST_F(DeviceTest, DamagedIdFileIsMovedAsideAndUnwritableFolderStillGivesAnId) {
  const std::string path = engine::DataFolder::PathOf(Device::kDeviceIdFile);
  // The name labels a failure through SCOPED_TRACE; make puts one kind of damage at path, which
  // must be free when it runs.
  struct Damage {
    const char* name;
    std::function<void()> make;
  };
  const Damage damages[] = {
      {"empty", [&] { engine::Files::WriteText(path, ""); }},
      {"a line end only", [&] { engine::Files::WriteText(path, "\n"); }},
      {"blanks inside", [&] { engine::Files::WriteText(path, "has spaces in it"); }},
      {"a control character", [&] { engine::Files::WriteText(path, "bad\x01id"); }},
      {"a FIFO", [&] { ::mkfifo(path.c_str(), 0600); }},
      {"a link to nothing", [&] { fs::create_symlink(dir.path() / "gone", path); }},
      {"a link loop", [&] { fs::create_symlink(path, path); }},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.name);
    // remove acts on a link itself and not on its target, so the dangling link and the loop can be
    // cleared too. A path that does not exist is no error, as in the first round.
    fs::remove(path);
    // Each round expects the suffix -1, so the file moved aside by the round before has to go
    // first.
    fs::remove(path + ".corrupt-1");
    d.make();
    // Without this, UniqueId could answer from memory after the first round and the damaged file
    // would go unread.
    Device::Reset();
    oaktest::LogCapture log;
    const std::string id = Device::UniqueId();
    EXPECT_TRUE(IsHexId(id));
    EXPECT_EQ(log.Count("[Device]"), 1) << "the replacement is logged once";
    // symlink_status looks at the entry itself. exists() would follow a moved link to its missing
    // target and report nothing there.
    EXPECT_TRUE(fs::symlink_status(path + ".corrupt-1").type() != fs::file_type::not_found)
        << "the unreadable id is moved aside, not overwritten";
    // A second reset forces a read from disk, which tells a stored replacement from one held in
    // memory alone.
    Device::Reset();
    EXPECT_EQ(Device::UniqueId(), id);  // the replacement was stored
    // Again without following links: the path must now be a plain file of its own, not a link that
    // leads to one.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
  }
  // A folder that cannot be made: an id for this run, with a log line.
  std::string blocker = dir.str() + "/blocker";
  ASSERT_TRUE(engine::Files::WriteText(blocker, "x"));
  // The parent of sub is a regular file, so creating the folder fails for every user. Removing
  // write permission would not stop root.
  engine::DataFolder::SetPath(blocker + "/sub");
  oaktest::LogCapture log;
  EXPECT_TRUE(IsHexId(Device::UniqueId()));
  EXPECT_GE(log.Count("[Device]"), 1);
}

TEST_F(DeviceTest, AnIdOfAnotherFormIsKeptWithALogLine) {
  const std::string path = engine::DataFolder::PathOf(Device::kDeviceIdFile);
  // Neither value passes IsHexId: the first has 16 digits, the second has capitals and dashes.
  // Both are free of blanks and control characters, which sets them apart from the damaged
  // contents of the test above and lets them be kept.
  for (const char* stored : {"0123456789abcdef", "ANDROID-ID-9774d56d682e549c"}) {
    SCOPED_TRACE(stored);
    ASSERT_TRUE(engine::Files::WriteText(path, std::string(stored) + "\n"));
    Device::Reset();
    oaktest::LogCapture log;
    EXPECT_EQ(Device::UniqueId(), stored) << "the player's identity is kept";
    EXPECT_EQ(log.Count("[Device]"), 1) << "but not silently";
    // The file stays byte for byte the same, so the next run finds the same identity.
    EXPECT_EQ(engine::Files::ReadText(path), std::string(stored) + "\n");
  }
}

TEST_F(DeviceTest, AnIdFileThatCannotBeReadIsKeptAndTheRunIdIsLogged) {
  const std::string path = engine::DataFolder::PathOf(Device::kDeviceIdFile);
  const std::string stored = "00112233445566778899aabbccddeeff";
  ASSERT_TRUE(engine::Files::WriteText(path, stored + "\n"));
  // The child may run as another user, who needs to pass through the folder to reach the file. The
  // refusal then comes from the mode of the file itself.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(path, fs::perms::none);
  // Giving up root cannot be undone, so it happens in a child while the parent keeps its rights
  // for the clean-up. The group is changed first, because setgid is no longer permitted once
  // setuid has left root. The result comes back as a value, and the parent does the asserting.
  auto ok = oaktest::RunInChild([&] {
    // Root reads any file: the permission error needs another user.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return false;
    Device::Reset();
    oaktest::LogCapture log;
    const std::string id = Device::UniqueId();
    // The id must be well formed yet differ from the stored one, which shows that a fresh one was
    // made without reading the file.
    return IsHexId(id) && id != stored && log.Count("could not be read") == 1 && log.Count("[Device]") == 1;
  });
  // Access is given back before the checks below, since a parent that is not root could not read
  // the file either.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(ok.has_value());
  EXPECT_TRUE(*ok) << "an id for this run, with a log line";
  EXPECT_EQ(engine::Files::ReadText(path), stored + "\n") << "the intact id is not replaced";
  EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
  Device::Reset();
  // Once the file is readable again the original id returns, so the temporary one left no trace.
  EXPECT_EQ(Device::UniqueId(), stored);
}

TEST_F(DeviceTest, PlatformFlagsTable) {
  struct Row {
    DevicePlatform platform;
    bool mobile, touch, apple, android;
  };
  EXPECT_EQ(Device::Platform(), DevicePlatform::Android);  // the default of this build
  // Touch goes with mobile in each row, while apple and android single out one platform each.
  const Row rows[] = {
      {DevicePlatform::Android, true, true, false, true},
      {DevicePlatform::IOS, true, true, true, false},
      {DevicePlatform::Desktop, false, false, false, false},
  };
  for (const Row& r : rows) {
    Device::SetPlatform(r.platform);
    EXPECT_EQ(Device::IsMobile(), r.mobile);
    EXPECT_EQ(Device::IsTouch(), r.touch);
    EXPECT_EQ(Device::IsApple(), r.apple);
    EXPECT_EQ(Device::IsAndroid(), r.android);
  }
  // The loop ends on Desktop, so finding Android afterwards shows that Reset undoes SetPlatform.
  Device::Reset();
  EXPECT_EQ(Device::Platform(), DevicePlatform::Android);
}

TEST_F(DeviceTest, InfoIsFilledAndSettable) {
  EXPECT_FALSE(Device::Model().empty());
  EXPECT_FALSE(Device::OperatingSystem().empty());
  EXPECT_GE(Device::Info().processorCount, 1);
  // Starts from a copy of the current info, so SetInfo changes two fields and passes the others
  // back as they were.
  engine::DeviceInfo info = Device::Info();
  info.model = "Pixel Test";
  info.language = SystemLanguage::Korean;
  Device::SetInfo(info);
  EXPECT_EQ(Device::Model(), "Pixel Test");
  EXPECT_EQ(engine::SystemLanguageName(Device::Language()), "Korean");
  Device::SetLanguage(SystemLanguage::ChineseTraditional);
  // Pins the number behind the enumerator, so inserting or reordering values fails here.
  EXPECT_EQ(static_cast<int>(Device::Language()), 41);
  Device::SetUniqueId("fixed-test-id");
  EXPECT_EQ(Device::UniqueId(), "fixed-test-id");
  // The folder was empty at the start, so this also shows that none of the info calls above
  // created an id.
  EXPECT_FALSE(fs::exists(engine::DataFolder::PathOf(Device::kDeviceIdFile)));  // not stored
}

TEST(SystemLanguage, FromLocaleTable) {
  struct Row {
    const char* locale;
    SystemLanguage language;
  };
  // The encoding after the dot does not matter, and a hyphen separates as well as an underscore.
  // For zh the region decides: CN gives simplified, TW traditional, none plain Chinese. C, POSIX
  // and an empty locale count as English, but an unlisted language such as xx is Unknown.
  const Row rows[] = {
      {"en_US.UTF-8", SystemLanguage::English},
      {"de_DE.UTF-8", SystemLanguage::German},
      {"ko_KR", SystemLanguage::Korean},
      {"ja", SystemLanguage::Japanese},
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
      {"zh_TW.Big5", SystemLanguage::ChineseTraditional},
      {"zh", SystemLanguage::Chinese},
      {"pt_BR", SystemLanguage::Portuguese},
      {"nb_NO", SystemLanguage::Norwegian},
      {"sr_RS@latin", SystemLanguage::SerboCroatian},
      {"C", SystemLanguage::English},
      {"POSIX", SystemLanguage::English},
      {"", SystemLanguage::English},
      {"C.UTF-8", SystemLanguage::English},
      {"xx_YY", SystemLanguage::Unknown},
      {"fr-CA", SystemLanguage::French},
  };
  for (const Row& r : rows) EXPECT_EQ(engine::SystemLanguageFromLocale(r.locale), r.language) << r.locale;
  EXPECT_EQ(engine::SystemLanguageName(SystemLanguage::English), "English");
  EXPECT_EQ(engine::SystemLanguageName(SystemLanguage::Unknown), "Unknown");
  // A number outside the enumerators must still give a name.
  EXPECT_EQ(engine::SystemLanguageName(static_cast<SystemLanguage>(99)), "Unknown");
}

TEST(Screen, NominalSizeNeverZeroAndOrientationEvent) {
  engine::Screen::Reset();
  EXPECT_EQ(engine::Screen::width(), 720);
  EXPECT_EQ(engine::Screen::height(), 1280);
  // Zero and negative sizes both become 1, so a division by width or height stays defined.
  engine::Screen::SetSize(0, -4);
  EXPECT_EQ(engine::Screen::width(), 1);
  EXPECT_EQ(engine::Screen::height(), 1);
  engine::Screen::SetSize(720, 1280);
  EXPECT_EQ(engine::Screen::safeArea(), (engine::Rect{0, 0, 720, 1280}));
  engine::Screen::SetSafeArea({0, 40, 720, 1200});
  EXPECT_EQ(engine::Screen::safeArea().y, 40);
  int changes = 0;
  engine::Screen::orientationChanged().Add([&](engine::ScreenOrientation) { ++changes; });
  // Relies on Portrait being the orientation after Reset; the handler runs for a real change, so
  // two calls give one count.
  engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);  // no change
  engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(changes, 1);
  // The handler refers to the local variable changes, so it must be gone before this test returns.
  engine::Screen::Reset();
  EXPECT_EQ(engine::Screen::width(), 720);
  EXPECT_TRUE(engine::Screen::orientationChanged().Empty());
}

TEST(Reachability, StatusChangeEventAndOnlineTable) {
  using engine::Reachability;
  using S = engine::ReachabilityStatus;
  Reachability::Reset();
  EXPECT_EQ(Reachability::Status(), S::Offline);
  // Five SetStatus calls follow but three events arrive: Pending, Error with "timeout", and
  // Verified. The two repeats add nothing.
  std::vector<std::pair<S, std::string>> seen;
  Reachability::StatusChanged().Add([&](S s, const std::string& error) { seen.push_back({s, error}); });
  Reachability::SetStatus(S::Offline);  // same status: no event
  Reachability::SetStatus(S::Pending);
  Reachability::SetStatus(S::Error, "timeout");
  Reachability::SetStatus(S::Error, "again");  // same status: no event
  Reachability::SetStatus(S::Verified);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1], (std::pair<S, std::string>{S::Error, "timeout"}));
  EXPECT_EQ(seen[2].second, "");
  // Leaving Error without a new text clears the old one.
  EXPECT_EQ(Reachability::LastError(), "");

  // Offline alone counts as not online; Error and Mismatch still read as online.
  const std::pair<S, bool> online[] = {
      {S::Offline, false}, {S::Pending, true}, {S::Error, true}, {S::Mismatch, true}, {S::Verified, true}};
  for (auto [status, expected] : online) {
    Reachability::SetStatus(status);
    EXPECT_EQ(Reachability::IsOnline(), expected) << static_cast<int>(status);
  }
  EXPECT_EQ(static_cast<int>(S::Verified), 4);
  // Drops the handler, which holds a reference to the local list seen.
  Reachability::Reset();
  EXPECT_TRUE(Reachability::StatusChanged().Empty());
}

}  // namespace
