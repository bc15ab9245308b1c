// The table cache: a table file read from the data folder, else the built-in copy; bad cache
// files are set aside; writes are atomic and enciphered.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "data/built_in_resources.h"
#include "data/data_encryption.h"
#include "data/local_data_manager.h"
#include "engine/platform/files.h"
#include "tests/data/game_data_fixture.h"

namespace {

using oak::BuiltInResources;
using oak::DataEncryption;
using oak::LocalDataManager;
namespace fs = std::filesystem;

// Runs LocalDataManager against a real data folder and a stand-by reader for built-in copies, and
// checks which of the two answers. The built-in Option copy is good, the DialogData copy does not
// decipher, the TableVersion copy ends in a newline, and other paths have none. The option value
// tells the source: 14 is built in, 99 comes from the cache. A rejected cache file is moved to the
// same path with .corrupt added, so tests look at both paths. A key set with SetKey stays in force
// until ResetKey, so a test that switches it must reset it before reading.
class TableCacheTest : public oaktest::GameDataTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, so the reader installed below is the one in force when a test
    // starts, whatever the base does.
    GameDataTest::SetUp();
    BuiltInResources::SetReader([this](std::string_view path) -> std::optional<std::string> {
      ++builtInReads;
      if (path == "Table/Option") return DataEncryption::EncryptString(kBuiltIn);
      if (path == "Table/DialogData") return std::string("not enciphered at all");
      if (path == "Table/TableVersion") return DataEncryption::EncryptString(kBuiltInVersion) + "\n";
      return std::nullopt;
    });
  }
  static constexpr const char* kBuiltIn = R"([{"option_id":"MAX_LEVEL","option_value":"14"}])";
  static constexpr const char* kCached = R"([{"option_id":"MAX_LEVEL","option_value":"99"}])";
  static constexpr const char* kBuiltInVersion =
      R"({"network_result":1,"data":{"spec_data_version":[{"seq":1,"table_name":"option","table_version":3}]}})";
  static constexpr const char* kOtherKey = "0123456789abcdef0123456789abcdef";

  // A text enciphered with another key whose deciphering with this build's key still passes the
  // padding check (about one text in 256 does): it gives garbage, not a refusal.
  static std::string WrongKeyTextThatPassesThePadding(const std::string& prefix) {
    // A changed number at the end changes the enciphered end of the text, so each round is a new
    // try at the padding check. At about one hit in 256, 20000 rounds make a miss all but
    // impossible.
    for (int n = 0; n < 20000; ++n) {
      std::string plain = prefix + std::to_string(n);
      DataEncryption::SetKey(kOtherKey);
      std::string cipher = DataEncryption::EncryptString(plain);
      // The build's own key must be back before the deciphering below, which is the step being
      // tried out. It also means no way out of the loop leaves the other key in force.
      DataEncryption::ResetKey();
      // A refused padding gives no value. The comparison with the plain text makes sure that what
      // came back really is garbage.
      if (auto garbage = DataEncryption::DecryptString(cipher); garbage && *garbage != plain) return cipher;
    }
    // The ASSERT macros need a function that returns void, so the failure is only recorded here
    // and an empty text is returned.
    ADD_FAILURE() << "no text passed the padding check";
    return {};
  }
  int builtInReads = 0;
};

TEST_F(TableCacheTest, FileContentsFallBackToTheBuiltInCopy) {
  struct Case {
    const char* name;
    std::function<void(TableCacheTest&)> prepare;
    std::string expected;
    // False for the missing file as well, because there is nothing to move.
    bool setAside;
  };
  const std::string cachePath = CachePath("Option.txt");
  const Case cases[] = {
      {"missing cache file", [](TableCacheTest&) {}, kBuiltIn, false},
      {"good cache file", [](TableCacheTest& t) { t.WriteCache("Option.txt", kCached); }, kCached, false},
      {"undecipherable cache file",
       [&](TableCacheTest&) {
         // WriteText is called directly to put raw text on disk, so the folder has to be made by
         // hand first.
         engine::Files::CreateDir(fs::path(cachePath).parent_path().string());
         engine::Files::WriteText(cachePath, "this is not Base64 of anything!!");
       },
       kBuiltIn, true},
      {"cache file made with another key",
       [&](TableCacheTest& t) {
         // WriteCache enciphers with the key in force, so the file ends up closed to the build's
         // key. This text is one whose padding is refused; the kind that passes has its own test.
         DataEncryption::SetKey("0123456789abcdef0123456789abcdef");
         t.WriteCache("Option.txt", kCached);
         DataEncryption::ResetKey();
       },
       kBuiltIn, true},
      {"empty cache file",
       [&](TableCacheTest&) {
         engine::Files::CreateDir(fs::path(cachePath).parent_path().string());
         engine::Files::WriteText(cachePath, "");
       },
       kBuiltIn, true},
      {"cache file holding only a line end",
       [&](TableCacheTest&) {
         engine::Files::CreateDir(fs::path(cachePath).parent_path().string());
         // Line ends after a good text are accepted, so this file tests that nothing is left once
         // they are gone.
         engine::Files::WriteText(cachePath, "\n");
       },
       kBuiltIn, true},
      {"cache file that cannot be read (too large)",
       [&](TableCacheTest&) {
         engine::Files::CreateDir(fs::path(cachePath).parent_path().string());
         engine::Files::WriteText(cachePath, "x");
         // truncate stretches the one-byte file to one byte over the read limit without the test
         // having to write that much. A failed ASSERT here leaves only this lambda, not the whole
         // test.
         ASSERT_EQ(::truncate(cachePath.c_str(), static_cast<off_t>(engine::Files::kMaxReadBytes + 1)), 0);
       },
       kBuiltIn, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one path. A .corrupt file left by an earlier case would make the check below
    // pass or fail for the wrong reason, so both files go first.
    engine::Files::Delete(cachePath);
    engine::Files::Delete(cachePath + ".corrupt");
    c.prepare(*this);
    // This first read does the moving of a bad file, so the checks on the two paths must come
    // after it.
    EXPECT_EQ(LocalDataManager::GetFileContents("Option.txt", false), c.expected);
    EXPECT_EQ(fs::exists(cachePath + ".corrupt"), c.setAside) << "a bad file is set aside, a good one kept";
    if (c.setAside) {
      EXPECT_FALSE(fs::exists(cachePath)) << "the bad file must not be read again";
      EXPECT_TRUE(LogContains("set aside"));
    }
    // With true there is no fallback. The text of a good cache comes back, while a file just set
    // aside gives an empty string. The comparison with kBuiltIn covers the missing file, whose
    // setAside is false.
    EXPECT_EQ(LocalDataManager::GetFileContents("Option.txt", true),
              c.setAside || c.expected == kBuiltIn ? "" : c.expected)
        << "only the persistent folder";
  }
}

TEST_F(TableCacheTest, AWrongKeyThatPassesThePaddingCheckStillEndsInTheBuiltInCopy) {
  const std::string optionPath = CachePath("Option.txt");
  engine::Files::CreateDir(fs::path(optionPath).parent_path().string());
  ASSERT_TRUE(engine::Files::WriteText(optionPath, WrongKeyTextThatPassesThePadding(kCached)));
  // Shows that the file gets through deciphering and is still in place. Otherwise the next call
  // would meet the padding check and never reach the JSON check.
  ASSERT_FALSE(LocalDataManager::GetFileContents("Option.txt", true).empty()) << "the garbage deciphers";
  auto a = LocalDataManager::GetTableArray("Option.txt");
  ASSERT_TRUE(a);
  EXPECT_EQ((*a)[0]["option_value"], "14") << "the JSON check sends the garbage to the built-in copy";
  EXPECT_TRUE(fs::exists(optionPath + ".corrupt"));

  // The version file too: garbage that deciphers is set aside and the built-in versions are used.
  const std::string versionPath = CachePath("TableVersion.txt");
  ASSERT_TRUE(engine::Files::WriteText(versionPath, WrongKeyTextThatPassesThePadding(kBuiltInVersion)));
  auto v = LocalDataManager::GetTableVersion();
  // The record, its data and the version list can each be absent, so all three are checked before
  // the list is read.
  ASSERT_TRUE(v && v->data && v->data->spec_data_version);
  EXPECT_EQ((*v->data->spec_data_version)[0].table_version, 3);
  EXPECT_TRUE(fs::exists(versionPath + ".corrupt"));
  EXPECT_TRUE(LogContains("set aside"));
}

TEST_F(TableCacheTest, ACacheFileEndingInANewlineIsRead) {
  const std::string path = CachePath("Option.txt");
  engine::Files::CreateDir(fs::path(path).parent_path().string());
  for (const char* end : {"\n", "\r\n", "\n\n"}) {
    // The line end is added after enciphering, so it is not part of the cipher text and must be
    // dropped before deciphering.
    ASSERT_TRUE(engine::Files::WriteText(path, DataEncryption::EncryptString(kCached) + end));
    EXPECT_EQ(LocalDataManager::GetFileContents("Option.txt", true), kCached);
    EXPECT_FALSE(fs::exists(path + ".corrupt")) << "not set aside";
  }
  // No version file was written in this test, so the answer can come only from the built-in copy,
  // to which the reader adds a newline.
  EXPECT_TRUE(LocalDataManager::GetTableVersion()) << "a built-in copy ending in a newline is read too";
}

TEST_F(TableCacheTest, TableArrayRefusesACacheThatIsNotATableAndABadBuiltInCopy) {
  // This text deciphers and is valid JSON, so only the check for an array can reject it.
  WriteCache("Option.txt", R"({"not":"an array"})");
  auto a = LocalDataManager::GetTableArray("Option.txt");
  ASSERT_TRUE(a);
  EXPECT_EQ((*a)[0]["option_value"], "14") << "the built-in copy replaces a cache file that is no table";
  EXPECT_TRUE(fs::exists(CachePath("Option.txt") + ".corrupt"));

  // The result is an empty optional and not an empty array, so a caller can tell a failed read
  // from a table without rows.
  EXPECT_FALSE(LocalDataManager::GetTableArray("DialogData.txt")) << "a built-in copy that does not decipher";
  EXPECT_TRUE(LogContains("could not be deciphered with this build's key"));
  EXPECT_FALSE(LocalDataManager::GetTableArray("EpisodeData.txt")) << "no copy at all";
}

TEST_F(TableCacheTest, SaveFileWritesEncipheredAndReplacesAtomically) {
  // Comes first, while no table file has been written, so the existence check after it can show
  // that nothing was made.
  EXPECT_FALSE(LocalDataManager::SaveFile(false, "Option.txt", "")) << "empty data writes nothing";
  EXPECT_FALSE(fs::exists(CachePath("Option.txt")));
  ASSERT_TRUE(LocalDataManager::SaveFile(false, "Option.txt", kCached)) << "the table folder is made when missing";
  auto raw = engine::Files::ReadText(CachePath("Option.txt"));
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->find("MAX_LEVEL"), std::string::npos) << "the file must not hold the plain text";
  // Together with the search above this shows that the content is hidden but complete.
  EXPECT_EQ(DataEncryption::DecryptString(*raw), kCached);
  ASSERT_TRUE(LocalDataManager::SaveFile(false, "Option.txt", kBuiltIn));
  EXPECT_EQ(LocalDataManager::GetFileContents("Option.txt", true), kBuiltIn);
}

TEST_F(TableCacheTest, NamesOfTheEightTables) {
  EXPECT_EQ(LocalDataManager::RemoveFileNameExtension("Option.txt"), "Option");
  EXPECT_EQ(LocalDataManager::RemoveFileNameExtension("a.tx"), "");
  EXPECT_EQ(LocalDataManager::FileNameOfTable("dynamic_try"), "DynamicTryDataV2.txt");
  // An unknown table name gives an empty string and not a file name built from it.
  EXPECT_EQ(LocalDataManager::FileNameOfTable("bogus"), "");
  // The table called "game" is kept in LevelData.txt, so the answer turns true once that file is
  // written.
  EXPECT_FALSE(LocalDataManager::ExistLocalTableFile("game"));
  WriteCache("LevelData.txt", "[]");
  EXPECT_TRUE(LocalDataManager::ExistLocalTableFile("game"));
  // The argument is a table name, not a path, so even a path naming the file just written is
  // refused.
  EXPECT_FALSE(LocalDataManager::ExistLocalTableFile("../table/LevelData.txt"));
}

TEST_F(TableCacheTest, VersionRecordIsStoredWithoutTheOriginalJson) {
  auto res = oak::ResPacketCheckTableVersion::FromText(
      R"({"network_result":1,"originalJson":"x","data":{"spec_data_version":[{"seq":1,"table_name":"option","table_version":7}],"is_vip":1}})");
  ASSERT_TRUE(res);
  // Set by hand, so the field surely holds something for the save to leave out.
  res->originalJson = "the whole reply";
  LocalDataManager::SaveTableVersion(*res);
  auto back = LocalDataManager::GetTableVersion();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->originalJson, "");
  ASSERT_TRUE(back->data && back->data->spec_data_version);
  EXPECT_EQ((*back->data->spec_data_version)[0].table_version, 7);
  EXPECT_EQ(back->data->is_vip, 1);

  oak::ResPacketCheckTableVersion empty;
  empty.data.emplace();
  // The list is present but has no entries, which is a different state from having no list.
  empty.data->spec_data_version.emplace();
  LocalDataManager::SaveTableVersion(empty);
  // The one entry is that of the record stored before, which the empty one must not replace.
  EXPECT_EQ((*LocalDataManager::GetTableVersion()->data->spec_data_version).size(), 1u)
      << "an empty list is not stored";
}

}  // namespace
