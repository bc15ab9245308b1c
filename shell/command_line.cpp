/*
 * Turns program arguments into a CommandLine record and supplies the help text. ParseCommandLine
 * walks the arguments once, checks each value and stores only those that pass; the first problem
 * is kept in `error` while parsing goes on, so a caller must look at `error` before using the
 * other fields. A repeated option takes its last valid value, except --level-file, which adds an
 * entry each time.
 */
#include "shell/command_line.h"

#include <charconv>
#include <cmath>

#include "shell/popup_demo.h"
#include "shop/offer_lobby.h"

namespace oak {
namespace {
// The whole text must be a number: "12x" stops at the x and is refused, as are an empty text, a
// leading space or plus sign, and a value too large for T.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}
}  // namespace

// Kept by hand beside the parser: an option or a name added below needs its line here too.
std::string CommandLineUsage() {
  return "usage: oakenfield [options]\n"
         "  --headless         run without a window (the default when there is no display)\n"
         "  --frames N         stop after N frames\n"
         "  --seconds S        stop after S seconds of frames\n"
         "  --data-dir DIR     keep saves and caches in DIR (default $XDG_DATA_HOME/oakenfield)\n"
         "  --seed N           seed of the game's random source\n"
         "  --screenshot FILE  write the last frame as a PNG\n"
         "  --level GID        start straight into built-in level GID (debug start)\n"
         "  --popup NAME       start in the popup demo scene with popup NAME open (yesno, info,\n"
         "                     alarm, reward, stack, adloading, delete, settings, start, clear,\n"
         "                     gameover, coinshop, none)\n"
         "  --offer NAME       switch an offer on in the lobby (special, starter, piggybank,\n"
         "                     piggyfull, bigsale, seriespack; debug start)\n"
         "  --server URL       game-server base address (https, or http to this machine)\n"
         "  --level-file GID=FILE  level GID plays the level file FILE this run (for tests and\n"
         "                     scripted runs: a board picked to win or lose in a move)\n"
         "  --language CODE    play in en, fr, de or es for this run (the setting stays)\n"
         "  --help             show this text\n"
         "  --version          show the version\n";
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  auto fail = [&](std::string msg) {
    if (cl.error.empty()) cl.error = std::move(msg);
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument and moves the loop index past it, so it is not read as an option. It
    // is taken whatever it looks like: in "--frames --headless" the second word becomes the frame
    // count, which fails, and headless stays off.
    auto value = [&](const char* what) -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        fail(a + " needs " + what);
        return std::nullopt;
      }
      return args[++i];
    };
    // Options after it are still read; it does not end them.
    if (a == "--") {
      continue;  // scripts pass their own options before it
    } else if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--help" || a == "-h") {
      cl.help = true;
    } else if (a == "--version") {
      cl.version = true;
    } else if (a == "--frames") {
      if (auto v = value("a frame count")) {
        int n = 0;
        if (!ParseNumber(*v, n) || n < 0)
          fail("--frames needs a whole number >= 0, not '" + *v + "'");
        else
          cl.frames = n;
      }
    } else if (a == "--seconds") {
      if (auto v = value("a number of seconds")) {
        double s = 0;
        // from_chars also reads "inf" and "nan", which the test for s < 0 alone would let through.
        if (!ParseNumber(*v, s) || !std::isfinite(s) || s < 0)
          fail("--seconds needs a number >= 0, not '" + *v + "'");
        else
          cl.seconds = s;
      }
    } else if (a == "--server") {
      if (auto v = value("an address")) {
        if (v->empty())
          fail("--server needs an address");
        else
          cl.server = *v;
      }
    } else if (a == "--data-dir") {
      if (auto v = value("a folder")) {
        if (v->empty())
          fail("--data-dir needs a folder");
        else
          cl.dataDir = *v;
      }
    } else if (a == "--seed") {
      if (auto v = value("a number")) {
        uint64_t s = 0;
        // No sign test is needed: for an unsigned type from_chars takes no minus, so "-1" fails.
        if (!ParseNumber(*v, s))
          fail("--seed needs a whole number >= 0, not '" + *v + "'");
        else
          cl.seed = s;
      }
    } else if (a == "--screenshot") {
      if (auto v = value("a file name")) {
        if (v->empty())
          fail("--screenshot needs a file name");
        else
          cl.screenshot = *v;
      }
    } else if (a == "--level") {
      if (auto v = value("a level number")) {
        int n = 0;
        if (!ParseNumber(*v, n) || n < 1)
          fail("--level needs a level number >= 1, not '" + *v + "'");
        else
          cl.level = n;
      }
    } else if (a == "--level-file") {
      if (auto v = value("GID=FILE")) {
        const size_t eq = v->find('=');
        int n = 0;
        // For "12=a.txt" the first '=' is at 2, giving level 12 and file a.txt; later '=' signs
        // belong to the file name. The last test refuses "12=", where no name follows.
        if (eq == std::string::npos || !ParseNumber(v->substr(0, eq), n) || n < 1 || eq + 1 >= v->size())
          fail("--level-file needs GID=FILE with a level number >= 1, not '" + *v + "'");
        else
          cl.levelFiles.emplace_back(n, v->substr(eq + 1));
      }
    } else if (a == "--popup") {
      if (auto v = value("a popup name")) {
        // popup_demo decides which names count; the message and the usage text list them by hand
        // and must be changed with it.
        if (!popup_demo::IsKnown(*v))
          fail(
              "--popup needs one of yesno, info, alarm, reward, stack, adloading, delete, settings, start, clear, "
              "gameover, coinshop, none; not '" +
              *v + "'");
        else
          cl.popup = *v;
      }
    } else if (a == "--offer") {
      if (auto v = value("an offer name")) {
        if (!OfferLobby::IsDebugOffer(*v))
          fail("--offer needs one of special, starter, piggybank, piggyfull, bigsale, seriespack; not '" + *v + "'");
        else
          cl.offer = *v;
      }
    } else if (a == "--language") {
      if (auto v = value("a language code")) {
        // This test is itself the list of languages, and a code must match exactly: "EN" or
        // "en-US" is refused.
        if (*v != "en" && *v != "fr" && *v != "de" && *v != "es")
          fail("--language needs one of en, fr, de, es; not '" + *v + "'");
        else
          cl.language = *v;
      }
    } else {
      fail("unknown option '" + a + "'");
    }
  }
  return cl;
}

}  // namespace oak
