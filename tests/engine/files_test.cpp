/*
 * Runs the file helpers and the data folder against real temporary folders, with links, FIFOs and
 * folders placed where a file is expected. Failures must come back as nullopt or false, and many
 * tests also count the log lines to tell a reported refusal from an ordinary miss. Calls that
 * could hang on a FIFO run in a child process, so a hang shows up as a missing result. The last
 * test changes environment variables and relies on EnvGuard to put them back.
 */
#include "engine/platform/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/data_folder.h"
#include "tests/support/child_process.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::DataFolder;
using engine::Files;
namespace fs = std::filesystem;

// A name is decoded first and judged afterwards, so an escaped separator or dot pair is refused
// just like a plain one. Decoding happens once: "%252F.png" becomes "%2F.png", which holds no
// separator and is accepted.
TEST(Files, SafeFileNameTable) {
  struct Row {
    const char* in;
    std::optional<std::string> out;
  };
  const Row rows[] = {
      {"banner.png", "banner.png"},
      {"event%20banner.png", "event banner.png"},
      {"%E4%B8%96.png", "\xE4\xB8\x96.png"},
      {"100%.png", "100%.png"},    // a stray percent is kept as typed
      {"a%2.png", "a%2.png"},      // so is a short escape
      {"%zz.png", "%zz.png"},      // and one that is not hexadecimal
      {"%252F.png", "%2F.png"},    // decoded once only: no separator results
      {"file..png", "file..png"},  // dots inside a name are harmless
      {".hidden", ".hidden"},
      {"", std::nullopt},
      {".", std::nullopt},
      {"..", std::nullopt},
      {"%2e%2E", std::nullopt},  // ".." once decoded
      {"../prefs.dat", std::nullopt},
      {"images/a.png", std::nullopt},
      {"%2Fetc%2Fpasswd", std::nullopt},  // separator once decoded
      {"..%5Cprefs.dat", std::nullopt},   // backslash once decoded
      {"a\\b.png", std::nullopt},
      {"/abs.png", std::nullopt},
      {"nul%00.png", std::nullopt},
      {"line\nbreak", std::nullopt},
      {"%", "%"},
  };
  oaktest::LogCapture log;
  // Counted from the table, so a new refused row needs no change to the log check below.
  int refused = 0;
  for (const Row& r : rows) {
    EXPECT_EQ(Files::SafeFileName(r.in), r.out) << "input \"" << r.in << "\"";
    if (!r.out) ++refused;
  }
  // The limit lies between 255 and 256 characters: the longer name is refused, the shorter comes
  // back whole.
  EXPECT_EQ(Files::SafeFileName(std::string(256, 'a')), std::nullopt);
  EXPECT_EQ(Files::SafeFileName(std::string(255, 'a')), std::string(255, 'a'));
  // One line for each refusal and none for an accepted name: 12 rows without a result plus the
  // name of 256 characters make 13.
  EXPECT_EQ(log.Count("[Files]"), refused + 1);
}

TEST(Files, JoinAlwaysPutsExactlyOneSeparator) {
  struct Row {
    const char *a, *b, *out;
  };
  // Slashes on both sides of the joint shrink to one, as in "/data//" with "//images". An empty
  // left side adds none and even drops a leading one, so "" with "/a" gives the relative "a". An
  // empty right side leaves the closing slash.
  const Row rows[] = {
      {"/data", "images", "/data/images"},
      {"/data/", "images", "/data/images"},
      {"/data", "/images", "/data/images"},
      {"/data//", "//images", "/data/images"},
      {"/data/images", "a.png", "/data/images/a.png"},
      {"images", "a.png", "images/a.png"},
      {"/", "a", "/a"},
      {"", "a", "a"},
      {"", "/a", "a"},
      {"/data", "", "/data/"},
  };
  for (const Row& r : rows) EXPECT_EQ(Files::Join(r.a, r.b), r.out) << r.a << " + " << r.b;
}

TEST(Files, AtomicWriteReplacesContentsAndReadsThemBack) {
  oaktest::TempDir dir;
  std::string path = Files::Join(dir.str(), "table.bin");
  // Holds zero bytes in the middle and a 255, so code that stops at a zero or treats the data as
  // text would lose something.
  const std::vector<uint8_t> bytes = {0, 1, 2, 255, 0, 42};
  ASSERT_TRUE(Files::WriteBytes(path, bytes));
  EXPECT_EQ(Files::ReadBytes(path), bytes);
  ASSERT_TRUE(Files::WriteText(path, "second"));
  EXPECT_EQ(Files::ReadText(path), "second");
  ASSERT_TRUE(Files::WriteText(path, ""));
  // An empty file reads as an empty string, which differs from the nullopt of a missing one.
  EXPECT_EQ(Files::ReadText(path), "");
  int entries = 0;
  std::error_code ec;
  // Both the constructor and increment take ec, so a failed listing ends the loop without
  // throwing, and the check on ec below reports it.
  for (fs::directory_iterator it(dir.path(), ec), end; !ec && it != end; it.increment(ec)) ++entries;
  EXPECT_EQ(entries, 1);  // no temp left
  EXPECT_FALSE(ec);
  EXPECT_TRUE(Files::Exists(path));
  EXPECT_TRUE(Files::Delete(path));
  EXPECT_FALSE(Files::Exists(path));
  EXPECT_TRUE(Files::Delete(path));  // already gone counts as done
}

TEST(Files, MissesAndFailuresReturnNoneOrFalse) {
  oaktest::TempDir dir;
  oaktest::LogCapture log;
  EXPECT_EQ(Files::ReadText(Files::Join(dir.str(), "missing.txt")), std::nullopt);
  EXPECT_EQ(Files::ReadBytes(""), std::nullopt);
  // Must come before the calls below, which do log.
  EXPECT_TRUE(log.lines().empty());                     // a missing file is an ordinary miss
  EXPECT_EQ(Files::ReadText(dir.str()), std::nullopt);  // a folder is not a file
  EXPECT_FALSE(Files::WriteText(Files::Join(dir.str(), "no/such/folder/x.txt"), "x"));
  // The folder read and the failed write each add at least one line.
  EXPECT_GE(log.Count("[Files]"), 2);
  // An existing file is untouched by a write that fails.
  std::string path = Files::Join(dir.str(), "keep.txt");
  ASSERT_TRUE(Files::WriteText(path, "old"));
  // The temp name is the path plus ".tmp." and the process id. A folder with that name stops the
  // write before the old file is touched; if the naming scheme changes, this line has to follow.
  ASSERT_TRUE(Files::CreateDir(path + ".tmp." + std::to_string(getpid())));  // the temp cannot be made
  EXPECT_FALSE(Files::WriteText(path, "new"));
  EXPECT_EQ(Files::ReadText(path), "old");
}

TEST(Files, AFifoInPlaceOfAFileIsRefusedWithoutBlocking) {
  oaktest::TempDir dir;
  std::string fifo = Files::Join(dir.str(), "save.dat");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A plain open of a FIFO for reading waits for a writer, and none will come here. In the child
  // such a wait cannot hold up the whole test run.
  auto refused = oaktest::RunInChild([&] {
    oaktest::LogCapture log;
    // Evaluated from left to right, so both reads have logged before the lines are counted.
    return !Files::ReadText(fifo) && !Files::ReadBytes(fifo) && log.Count("not a regular file") == 2;
  });
  ASSERT_TRUE(refused.has_value()) << "reading a FIFO with no writer blocked";
  EXPECT_TRUE(*refused);
  EXPECT_FALSE(Files::IsFile(fifo));
}

TEST(Files, WritesGoThroughALinkAndNeverReplaceANonRegularFile) {
  oaktest::TempDir dir;
  oaktest::LogCapture log;
  const std::string target = Files::Join(dir.str(), "real.dat");
  const std::string link = Files::Join(dir.str(), "save.dat");
  ASSERT_TRUE(Files::WriteText(target, "old"));
  fs::create_symlink(target, link);
  // Renaming a temp file over the link would replace the link itself, so the write has to land at
  // the file it points to.
  ASSERT_TRUE(Files::WriteText(link, "new"));
  EXPECT_TRUE(fs::is_symlink(link)) << "a linked save stays linked";
  EXPECT_EQ(Files::ReadText(target), "new");

  const std::string fifo = Files::Join(dir.str(), "fifo.dat");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string dangling = Files::Join(dir.str(), "dangling.dat");
  // The target's folder is missing as well, so writing through this link would first need a folder
  // to be made.
  fs::create_symlink(Files::Join(dir.str(), "gone/x.dat"), dangling);
  for (const std::string& p : {fifo, dangling, dir.str()}) {
    // Cleared in each round, so the count of 1 belongs to one path.
    log.Clear();
    EXPECT_FALSE(Files::WriteText(p, "x")) << p;
    EXPECT_EQ(log.Count("[Files]"), 1) << p;
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_symlink(dangling));
  // The refused write did not create the missing folder on its way.
  EXPECT_FALSE(fs::exists(Files::Join(dir.str(), "gone")));
}

// Every call log of the stand-ins goes through AppendLine: lines accumulate, and a FIFO, a link
// or a folder in the log's place is refused at once rather than blocking or writing elsewhere.
TEST(Files, AppendLineAddsWholeLinesToARegularFileOnly) {
  oaktest::TempDir dir;
  const std::string log = Files::Join(dir.str(), "calls.jsonl");
  ASSERT_TRUE(Files::AppendLine(log, R"({"call":"a"})"));
  ASSERT_TRUE(Files::AppendLine(log, R"({"call":"b"})"));
  EXPECT_EQ(Files::ReadText(log), "{\"call\":\"a\"}\n{\"call\":\"b\"}\n");

  const std::string target = Files::Join(dir.str(), "elsewhere.txt");
  ASSERT_TRUE(Files::WriteText(target, "kept"));
  // The target exists and is a regular file, so the refusal is due to the link alone. WriteText,
  // by contrast, follows such a link.
  const std::string link = Files::Join(dir.str(), "linked.jsonl");
  fs::create_symlink(target, link);
  const std::string fifo = Files::Join(dir.str(), "fifo.jsonl");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing can wait for a reader just as reading waits for a writer, hence the
  // child again.
  auto refused = oaktest::RunInChild([&] {
    return !Files::AppendLine(fifo, "x") && !Files::AppendLine(link, "x") && !Files::AppendLine(dir.str(), "x");
  });
  ASSERT_TRUE(refused.has_value()) << "appending to a FIFO with no reader blocked";
  EXPECT_TRUE(*refused);
  EXPECT_EQ(Files::ReadText(target), "kept");
}

TEST(Files, CreateDirMakesParents) {
  oaktest::TempDir dir;
  std::string nested = Files::Join(dir.str(), "a/b/c");
  EXPECT_TRUE(Files::CreateDir(nested));
  EXPECT_TRUE(fs::is_directory(nested));
  EXPECT_TRUE(Files::CreateDir(nested));  // already there
  ASSERT_TRUE(Files::WriteText(Files::Join(dir.str(), "file"), "x"));
  oaktest::LogCapture log;
  // A regular file stands where a parent folder is needed, so the call must report failure and not
  // treat the path as present.
  EXPECT_FALSE(Files::CreateDir(Files::Join(dir.str(), "file/sub")));
}

// Restores the environment variables a test changes.
class EnvGuard {
 public:
  // Each value is copied into a string, because the pointer from getenv may become invalid once
  // the variable is changed. nullopt records a variable that was not set, which is different from
  // one set to nothing.
  explicit EnvGuard(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      const char* v = getenv(n);
      saved_.push_back({n, v ? std::optional<std::string>(v) : std::nullopt});
    }
  }
  // Runs however the test ends, including an early return from a failed ASSERT. A variable that
  // was unset is removed again and not left empty.
  ~EnvGuard() {
    for (auto& [n, v] : saved_) {
      if (v)
        setenv(n.c_str(), v->c_str(), 1);
      else
        unsetenv(n.c_str());
    }
    DataFolder::SetPath("");
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DataFolderPath, DefaultFollowsXdgThenHomeAndSetPathOverrides) {
  // Declared before the first change, so it saves the values from outside the test.
  EnvGuard env({"XDG_DATA_HOME", "HOME"});
  struct Row {
    const char* xdg;  // nullptr: unset
    const char* home;
    const char* expected;
  };
  // An absolute XDG folder wins, with or without a closing slash. An empty, unset or relative one
  // falls back to .local/share under HOME.
  const Row rows[] = {
      {"/x/data", "/home/p", "/x/data/oakenfield"},
      {"/x/data/", "/home/p", "/x/data/oakenfield"},
      {"", "/home/p", "/home/p/.local/share/oakenfield"},
      {nullptr, "/home/p", "/home/p/.local/share/oakenfield"},
      {"relative/dir", "/home/p", "/home/p/.local/share/oakenfield"},  // XDG says: ignore relative
  };
  for (const Row& r : rows) {
    if (r.xdg)
      setenv("XDG_DATA_HOME", r.xdg, 1);
    else
      unsetenv("XDG_DATA_HOME");
    setenv("HOME", r.home, 1);
    // Follows the two variables, so the default is worked out from the values of this row and no
    // earlier override remains.
    DataFolder::SetPath("");
    EXPECT_EQ(DataFolder::Path(), r.expected) << (r.xdg ? r.xdg : "(unset)");
  }

  oaktest::TempDir dir;
  // The closing slash is dropped, so PathOf below joins with a single one.
  DataFolder::SetPath(dir.str() + "/");
  EXPECT_EQ(DataFolder::Path(), dir.str());
  EXPECT_EQ(DataFolder::PathOf("prefs.dat"), dir.str() + "/prefs.dat");
  // A relative override is fixed against the working folder at the time it is set.
  std::string cwd = fs::current_path().string();
  DataFolder::SetPath("rel/saves");
  EXPECT_EQ(DataFolder::Path(), cwd + "/rel/saves");
  // The folder does not exist yet: setting or asking for the path leaves the disk alone, and
  // Ensure is the step that creates it.
  DataFolder::SetPath(Files::Join(dir.str(), "made"));
  EXPECT_FALSE(fs::exists(DataFolder::Path()));  // asking does not create it
  EXPECT_TRUE(DataFolder::Ensure());
  EXPECT_TRUE(fs::is_directory(DataFolder::Path()));
}

}  // namespace
