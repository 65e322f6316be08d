#pragma once
// Things a canvas draws: images and texts. Both are raycast targets unless
// `raycastTarget` is switched off; only graphics are hit by the pointer.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/asset.h"
#include "engine/component.h"
#include "engine/ui/fill.h"
#include "engine/ui/rich_text.h"

namespace engine::ui {

// RGBA pixels of a PNG, loaded once per path (stb_image), and the GL texture
// made from them on first draw.
struct TextureData {
    std::string path;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    unsigned int glTexture = 0;
    bool failed = false;
};
// Loads content/<path> (cached). Never nullptr; `failed` is set (and one
// warning logged) when the file can't be read.
std::shared_ptr<TextureData> LoadTexture(const std::string& path);

// A picture: a texture file and a pixel rectangle in it (x, y from the
// top-left corner of the image, width, height; all zero = the whole image).
class Sprite : public Asset {
public:
    std::string texture;
    glm::vec4 rect{0.0f};

    // The pixel rectangle in force (the whole image when `rect` is empty).
    glm::vec4 PixelRect();
    glm::vec2 PixelSize() { return {PixelRect().z, PixelRect().w}; }
    std::shared_ptr<TextureData> Texture();
    // Texture coordinates of the rectangle: (u0, v0) top-left, (u1, v1) bottom-right.
    glm::vec4 UV();

    static std::shared_ptr<Sprite> FromFile(const std::string& path, glm::vec4 rect = glm::vec4(0.0f));

private:
    std::shared_ptr<TextureData> data_;
};

class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;

    void SetColor(glm::vec4 c) { color = c; }
    // A multiplier the controls use for their tint (not saved).
    glm::vec4 tint{1.0f};
    // Hidden without being disabled (a toggle's checkmark when off).
    bool hiddenByControl = false;
};

enum class ImageType { Simple = 0, Filled = 1 };

class Image : public Graphic {
public:
    AssetRef<Sprite> sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;

    void SetFillAmount(float amount);
    // Resizes the element to the sprite's pixel size.
    void SetNativeSize();
    void SetSprite(AssetRef<Sprite> s) { sprite = std::move(s); }
};

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    std::string text;
    float fontSize = 32.0f;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    bool wrap = true;
    float lineSpacing = 1.0f;

    void OnCreate() override;
    void SetText(std::string t);
    const std::string& GetText() const { return text; }
};

}  // namespace engine::ui
