#pragma once
// The offer popups in the popup viewer (`--popup NAME`): each opened on a demo state of the
// player (kept in memory only; nothing is saved by opening one). The anniversary's demos set the
// clock to a day inside the event.
#include <string>
#include <string_view>
#include <vector>

namespace oak::offer_demo {

const std::vector<std::string>& Names();
bool IsKnown(std::string_view name);
// False for a name that is not an offer demo.
bool Open(std::string_view name);

}  // namespace oak::offer_demo
