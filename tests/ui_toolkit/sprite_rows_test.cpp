// A sprite's pixels are read top row first whatever the image loader's global
// flip flag says (the 3D texture loader sets it for its bottom-up textures):
// otherwise every UI picture loaded after a 3D texture is drawn upside down.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>

#include "engine/settings.h"
#include "engine/ui/graphic.h"

TEST(SpriteRows, TopRowFirstAfterTheThreeDLoaderFlippedTheLoader) {
    const char* path = "textures/ui/coin.png";  // shine top left: not symmetric top to bottom
    const std::string full = (engine::ContentDir() / path).string();
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(0);
    unsigned char* plain = stbi_load(full.c_str(), &w, &h, &n, 4);
    ASSERT_NE(plain, nullptr);
    stbi_set_flip_vertically_on_load(1);  // as the 3D loader leaves it
    auto t = engine::ui::LoadTexture(path);
    stbi_set_flip_vertically_on_load(0);
    ASSERT_FALSE(t->failed);
    ASSERT_EQ(t->width, w);
    ASSERT_EQ(t->height, h);
    EXPECT_TRUE(std::equal(t->rgba.begin(), t->rgba.end(), plain));
    stbi_image_free(plain);
}
