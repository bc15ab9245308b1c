// The editor's chip palette shows each chip and special as the board draws it: a picture of the
// game's atlas, never a tile with a letter on it.
#include <gtest/gtest.h>

#include "editor/map_tool_palette.h"
#include "engine/render/sprite_atlas.h"
#include "tests/support/engine_fixture.h"

namespace {

class PalettePictures : public oaktest::EngineTest {};

TEST_F(PalettePictures, EveryChipAndSpecialIsAPictureOfTheAtlas) {
  int specials = 0;
  for (const std::string& key : oak::PaletteItems(oak::MenuType::Block)) {
    if (key == "Eraser" || key == "N0") continue;  // the tools: an eraser and "any chip"
    SCOPED_TRACE(key);
    const oak::EditorSprite* s = oak::FindEditorSprite(key);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->label.empty());
    EXPECT_NE(s->atlas, "white");
    EXPECT_TRUE(engine::SpriteAtlas::Instance().Has(s->atlas)) << s->atlas;
    specials += key.size() == 3 ? 1 : 0;
  }
  EXPECT_EQ(specials, 28) << "four specials of six colours, and four pieces of their own";
  EXPECT_TRUE(LogLines().empty());
}

}  // namespace
