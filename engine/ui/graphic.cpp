/*
 * Loads sprite images, turns sprite rectangles into texture coordinates, and registers the
 * drawable UI components and their fields by name. A Sprite holds a path and asks LoadTexture for
 * the pixels on demand; sprites with the same path share one TextureData through a cache guarded
 * by a mutex. PixelRect and UV both go through Texture(), so they can trigger a load.
 */
#include "engine/ui/graphic.h"

#include <stb_image.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/types.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {
// Weak pointers let the pixels go when the last holder releases them; an expired entry stays in
// the map until the path is loaded again.
std::map<std::string, std::weak_ptr<TextureData>>& TextureCache() {
    static std::map<std::string, std::weak_ptr<TextureData>> cache;
    return cache;
}
std::mutex& TextureMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

std::shared_ptr<TextureData> LoadTexture(const std::string& path) {
    // Held through the decoding, so two threads asking for the same path don't both read the file.
    std::lock_guard lock(TextureMutex());
    auto& cache = TextureCache();
    if (auto it = cache.find(path); it != cache.end())
        if (auto live = it->second.lock()) return live;
    auto data = std::make_shared<TextureData>();
    data->path = path;
    int w = 0, h = 0, n = 0;
    std::string full = ContentPath(path).string();
    // Rows top first, as the UI maps them; the flag is global and the 3D
    // loader turns it on for its own bottom-up textures.
    stbi_set_flip_vertically_on_load(0);
    unsigned char* pixels = path.empty() ? nullptr : stbi_load(full.c_str(), &w, &h, &n, 4);
    if (!pixels || w <= 0 || h <= 0) {
        // A failure still yields an object, never null, and it is cached like any other. While
        // someone holds it, the same path is neither read nor logged again.
        data->failed = true;
        LogWarningF("Sprite: can't read the image '{}'{}", path,
                    pixels ? "" : std::string(": ") + (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
    } else {
        data->width = w;
        data->height = h;
        // Four channels were requested, so the buffer is w * h * 4 bytes whatever the file holds.
        // Casting first makes the product size_t, which a large image would overflow as int.
        data->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    }
    if (pixels) stbi_image_free(pixels);
    cache[path] = data;
    return data;
}

std::shared_ptr<TextureData> Sprite::Texture() {
    // Comparing paths makes a changed `texture` field take effect on the next call. A failed load
    // keeps its path too, so it isn't retried each time.
    if (!data_ || data_->path != texture) data_ = LoadTexture(texture);
    return data_;
}

glm::vec4 Sprite::PixelRect() {
    auto t = Texture();
    glm::vec2 size(t->width, t->height);
    // A rectangle without a positive width and height stands for the whole image.
    if (rect.z <= 0.0f || rect.w <= 0.0f) return {0.0f, 0.0f, size.x, size.y};
    // There is no image size to clamp against, so the rectangle is returned as given.
    if (t->failed) return rect;
    // Keep the rectangle inside the image.
    glm::vec4 r = rect;
    r.x = std::clamp(r.x, 0.0f, size.x);
    r.y = std::clamp(r.y, 0.0f, size.y);
    // Needs the clamped x: in an image 64 wide, x 48 with width 32 leaves width 16, and x 80
    // becomes 64 with width 0.
    r.z = std::clamp(r.z, 0.0f, size.x - r.x);
    r.w = std::clamp(r.w, 0.0f, size.y - r.y);
    return r;
}

glm::vec4 Sprite::UV() {
    auto t = Texture();
    if (t->failed || t->width <= 0 || t->height <= 0) return {0, 0, 1, 1};
    glm::vec4 r = PixelRect();
    float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
    // Returns two corners, not a corner and a size: rectangle (16, 8, 32, 16) in a 64 by 32 image
    // gives (0.25, 0.25, 0.75, 0.75).
    return {r.x / w, r.y / h, (r.x + r.z) / w, (r.y + r.w) / h};
}

// Only stores the path and rectangle; the file isn't opened here, so a bad path shows up at the
// first Texture() call.
std::shared_ptr<Sprite> Sprite::FromFile(const std::string& path, glm::vec4 rect) {
    auto s = std::make_shared<Sprite>();
    s->texture = path;
    s->rect = rect;
    return s;
}

void Image::SetFillAmount(float amount) {
    // std::clamp would let NaN through. Infinity also becomes 0, while a finite 1.5 becomes 1.
    if (!std::isfinite(amount)) amount = 0.0f;
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    // Without a sprite, an entity or a RectTransform the call does nothing.
    if (!sprite) return;
    auto* rt = GetEntity() ? GetEntity()->GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    glm::vec2 size = sprite->PixelSize();
    rt->SetSizeWithCurrentAnchors(Axis::Horizontal, size.x);
    rt->SetSizeWithCurrentAnchors(Axis::Vertical, size.y);
}

void Text::OnCreate() {}

void Text::SetText(std::string t) { text = std::move(t); }

}  // namespace engine::ui

ENGINE_TYPE(engine::ui::Sprite, "ui.Sprite") {
    using engine::ui::Sprite;
    type.Base<engine::Asset>().Field("texture", &Sprite::texture).Field("rect", &Sprite::rect);
}

ENGINE_TYPE(engine::ui::Graphic, "ui.Graphic") {
    using engine::ui::Graphic;
    type.Base<engine::Component>()
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Method("SetColor", &Graphic::SetColor);
}

ENGINE_TYPE(engine::ui::Image, "ui.Image") {
    using engine::ui::Image;
    // Graphic is the registered base, so color and raycastTarget are not listed again here.
    type.Base<engine::ui::Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Method("SetFillAmount", &Image::SetFillAmount)
        .Method("SetNativeSize", &Image::SetNativeSize);
}

ENGINE_TYPE(engine::ui::Text, "ui.Text") {
    using engine::ui::Text;
    type.Base<engine::ui::Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("richText", &Text::richText)
        .Field("wrap", &Text::wrap)
        .Field("lineSpacing", &Text::lineSpacing)
        .Method("SetText", &Text::SetText);
}
