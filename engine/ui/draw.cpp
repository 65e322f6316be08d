// Drawing of the UI with Dear ImGui draw lists: images (solid, sprite, filled),
// texts from the glyph atlas, world texts and the developer overlay. Only this
// file touches GL and ImGui.

#include <epoxy/gl.h>

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/render/render_system.h"
#include "engine/settings.h"
#include "engine/ui/cover.h"
#include "engine/ui/glyphs.h"
#include "engine/ui/ui_system.h"
#include "engine/input.h"
#include "engine/ui/world_text.h"

namespace engine::ui {

// The drawing state kept between frames. The first Draw creates it and ShutdownGraphics drops it;
// a later Draw can build it anew.
struct UiSystem::Graphics {
    ImGuiContext* ctx = nullptr;
    bool glReady = false;
    // Set after the first backend NewFrame, which creates the font texture itself; from then on an
    // atlas rebuild has to replace that texture by hand.
    bool deviceCreated = false;
    bool fontsDirty = true;
    bool fontLoaded = false;
    bool fontWarned = false;
    // The atlas refers to these bytes without owning them, and each rebuild reads them again, so
    // they stay for the life of the context.
    std::vector<char> fontFile;
    GlyphSet glyphs;
    // ImGui keeps only a pointer to the ranges until the atlas is built, so they can't be a local
    // of the rebuild block.
    ImVector<ImWchar> ranges;
    ImFont* font = nullptr;
    // Pixel size the glyphs are rasterised at; texts of other sizes are scaled from it.
    float bakeSize = 40.0f;
    float fps = 0.0f;
    // Textures uploaded here, held weakly so that the overlay never keeps one alive;
    // ShutdownGraphics frees the GL objects of those that remain.
    std::vector<std::weak_ptr<TextureData>> textures;

    // Runs before the members are destroyed, so the font bytes outlive the atlas that points at
    // them.
    ~Graphics() {
        if (ctx) ImGui::DestroyContext(ctx);
    }
};

namespace {

constexpr float kLineHeight = 1.15f;  // line advance per unit of font size
constexpr float kAscent = 0.85f;      // share of a line above the baseline

// Rounds to the nearest byte: 0.5 becomes 128. The clamp keeps tints above 1 from spilling into
// the neighbouring channel.
ImU32 Col(glm::vec4 c) {
    c = glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f));
    return IM_COL32(static_cast<int>(c.r * 255.0f + 0.5f), static_cast<int>(c.g * 255.0f + 0.5f),
                    static_cast<int>(c.b * 255.0f + 0.5f), static_cast<int>(c.a * 255.0f + 0.5f));
}

bool IsBreakableBefore(std::uint32_t cp) {
    // Chinese and other wide characters can break anywhere.
    return cp >= 0x2E80;
}

// `run` indexes the run list the text was broken from, and `advance` is in the units of the run
// sizes, bold widening included.
struct Glyph {
    std::uint32_t cp;
    int run;
    float advance;
};

struct Line {
    std::vector<Glyph> glyphs;
    float width = 0.0f;
    float size = 0.0f;  // largest run size on the line
};

// Breaks runs into lines no wider than `maxWidth` (units of the run sizes).
std::vector<Line> BreakLines(const std::vector<TextRun>& runs, const ImFont* font, float maxWidth) {
    // There is at least one line, even for empty text. With no runs its size stays 0, so it takes
    // no height.
    std::vector<Line> lines(1);
    float bakeSize = font ? font->FontSize : 1.0f;
    int lastBreak = -1;  // index in the current line after which it may break
    for (int r = 0; r < static_cast<int>(runs.size()); ++r) {
        const TextRun& run = runs[r];
        // The font's advances are for its baked size: at 40, a run of size 20 halves them.
        float scale = run.size / bakeSize;
        for (std::uint32_t cp : DecodeUtf8(run.text)) {
            Line* line = &lines.back();
            if (cp == '\n') {
                // A blank line takes the size of the run holding its newline, so it keeps its
                // height.
                if (line->size == 0.0f) line->size = run.size;
                lines.emplace_back();
                lastBreak = -1;
                continue;
            }
            // Skipped so that a CR LF pair makes a single break.
            if (cp == '\r') continue;
            float adv = font ? font->GetCharAdvance(static_cast<ImWchar>(cp <= 0xFFFF ? cp : '?')) * scale
                             : run.size * 0.5f;
            // Bold is drawn as two copies set slightly apart, and the second one needs this room.
            if (run.bold) adv += run.size * 0.04f;
            // A space may hang over the edge instead of starting a new line, and the first glyph
            // of a line is placed however narrow the box is. A maxWidth of 0 turns wrapping off.
            if (maxWidth > 0.0f && line->width + adv > maxWidth && !line->glyphs.empty() && cp != ' ') {
                int cut = static_cast<int>(line->glyphs.size());
                // Moves the started word down whole. With advances of 10 and a maxWidth of 45, the
                // "d" of "ab cd" doesn't fit: lastBreak is 2, the cut is 3, and the lines become
                // "ab" and "cd". A word with no break before it is split where it stands.
                if (!IsBreakableBefore(cp) && lastBreak >= 0) cut = lastBreak + 1;
                Line next;
                next.glyphs.assign(line->glyphs.begin() + cut, line->glyphs.end());
                line->glyphs.resize(cut);
                // Trailing blanks of the broken line take no room.
                while (!line->glyphs.empty() && line->glyphs.back().cp == ' ') line->glyphs.pop_back();
                lines.push_back(std::move(next));
                // push_back may have moved the lines, so the old pointer can't be used any more.
                line = &lines.back();
                line->width = 0.0f;
                line->size = 0.0f;
                for (auto& g : line->glyphs) {
                    line->width += g.advance;
                    line->size = std::max(line->size, runs[g.run].size);
                }
                // The old index counted in the line just closed; the carried glyphs are searched
                // afresh.
                lastBreak = -1;
                for (int k = 0; k < static_cast<int>(line->glyphs.size()); ++k)
                    if (line->glyphs[k].cp == ' ' || IsBreakableBefore(line->glyphs[k].cp)) lastBreak = k;
            }
            line->glyphs.push_back({cp, r, adv});
            line->width += adv;
            line->size = std::max(line->size, run.size);
            if (cp == ' ' || IsBreakableBefore(cp)) lastBreak = static_cast<int>(line->glyphs.size()) - 1;
        }
    }
    for (auto& l : lines) {
        // Summed again because trimming blanks left the running width too large, which would shift
        // centred and right-aligned lines.
        l.width = 0.0f;
        for (auto& g : l.glyphs) l.width += g.advance;
        if (l.size == 0.0f && !runs.empty()) l.size = runs.front().size;
    }
    return lines;
}

// Turns a code point back into UTF-8 for ImGui's text call. U+00E9 takes the two-byte branch: 0xC0
// | 3 and 0x80 | 0x29 give C3 A9.
void AppendUtf8(std::string& s, std::uint32_t cp) {
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Draws laid-out lines. `origin` is the top-left of the text block in ImGui
// pixels; `unit` converts text units to pixels; `boxWidth` (text units)
// aligns each line horizontally (0 = left, 0.5 = centre, 1 = right).
void DrawLines(ImDrawList* dl, ImFont* font, const std::vector<TextRun>& runs, const std::vector<Line>& lines,
               ImVec2 origin, float unit, float boxWidth, float hAlign, float spacing) {
    float y = 0.0f;
    for (const Line& line : lines) {
        float x = (boxWidth - line.width) * hAlign;
        float lineH = line.size * kLineHeight * spacing;
        std::size_t i = 0;
        while (i < line.glyphs.size()) {
            int r = line.glyphs[i].run;
            std::string seg;
            float segX = x;
            // Neighbouring glyphs of one run go out in a single call. The next run starts at the x
            // that BreakLines measured, so drawing and wrapping agree.
            while (i < line.glyphs.size() && line.glyphs[i].run == r) {
                AppendUtf8(seg, line.glyphs[i].cp);
                x += line.glyphs[i].advance;
                ++i;
            }
            const TextRun& run = runs[r];
            glm::vec4 c = run.color;
            // Skipped only after x has moved on, so invisible text still takes its place in the
            // line.
            if (c.a <= 0.0f) continue;
            float px = run.size * unit;
            // Runs of one line share a baseline.
            float top = y + (line.size - run.size) * kAscent + (lineH - line.size) * 0.5f;
            // On a line of size 40, a run of size 20 is lowered by 20 * 0.85 = 17; its baseline is
            // then 17 + 17 = 34 down, the same as the large run's 40 * 0.85.
            ImVec2 pos(origin.x + segX * unit, origin.y + top * unit);
            dl->AddText(font, px, pos, Col(c), seg.c_str(), seg.c_str() + seg.size());
            if (run.bold) {
                // At least one pixel, or the second copy would barely show at small sizes.
                float off = std::max(1.0f, px * 0.04f);
                dl->AddText(font, px, ImVec2(pos.x + off, pos.y), Col(c), seg.c_str(), seg.c_str() + seg.size());
            }
        }
        y += lineH;
    }
}

// Has to add up the same line heights that DrawLines steps by, or vertical alignment drifts. Sizes
// 20 and 10 at spacing 1 give 34.5.
float BlockHeight(const std::vector<Line>& lines, float spacing) {
    float h = 0.0f;
    for (const auto& l : lines) h += l.size * kLineHeight * spacing;
    return h;
}

glm::vec2 AlignOf(TextAnchor a) {
    // The anchors count row by row through a 3 x 3 grid: 5 is column 2 of row 1, so {1, 0.5},
    // right and middle. A value outside 0..8 falls back to the top left.
    int i = static_cast<int>(a);
    if (i < 0 || i > 8) i = 0;
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};  // x: 0 left; y: 0 top
}

// Uploads on first use and returns the cached id after that, so the GL context must be current. A
// failed texture gives 0, and the caller then draws a plain coloured rectangle.
unsigned int GlTexture(TextureData& t, std::vector<std::weak_ptr<TextureData>>& made,
                       const std::shared_ptr<TextureData>& owner) {
    if (t.failed) return 0;
    if (t.glTexture) return t.glTexture;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The pixel rows are tightly packed, whatever unpack alignment earlier GL code left set.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
    t.glTexture = id;
    made.push_back(owner);
    return id;
}

}  // namespace

// Touches neither GL nor ImGui, so a UI system can exist without a context; the first Draw sets
// both up.
UiSystem::UiSystem() : devOverlay(Settings::GetBool("devOverlay", false)) {}

UiSystem::~UiSystem() {
    // The block is global input state; left set, it would keep the player's controls dead after
    // this system is gone.
    if (modalBlocksPlayer_) Input::SetPlayerInputBlocked(false);
    // GL objects can only be freed while the context is there; otherwise the
    // context took them with it.
    if (graphics_ && graphics_->glReady && RenderSystem::HasContext()) ShutdownGraphics();
}

// Needs the GL context. The textures and the backend go first, while the ImGui context is still
// current, and only then is that context destroyed by the reset.
void UiSystem::ShutdownGraphics() {
    if (!graphics_) return;
    Graphics& g = *graphics_;
    if (g.ctx) ImGui::SetCurrentContext(g.ctx);
    for (auto& w : g.textures)
        if (auto t = w.lock(); t && t->glTexture) {
            GLuint id = t->glTexture;
            glDeleteTextures(1, &id);
            // Cleared so that a texture still in use elsewhere is uploaded again by the next
            // GlTexture call instead of using a deleted id.
            t->glTexture = 0;
        }
    g.textures.clear();
    if (g.glReady) ImGui_ImplOpenGL3_Shutdown();
    g.glReady = false;
    g.deviceCreated = false;
    graphics_.reset();
    ImGui::SetCurrentContext(nullptr);
}

// Draws one frame: lay out, bring the glyph atlas up to date, then emit world texts, canvases and
// the developer overlay into ImGui and render them. The GL context must be current.
void UiSystem::Draw(int width, int height) {
    if (width <= 0 || height <= 0) return;
    // Comes before Layout, since the canvas scale follows the screen size.
    SetScreenSize({width, height});
    if (!graphics_) {
        graphics_ = std::make_unique<Graphics>();
        graphics_->ctx = ImGui::CreateContext();
        ImGui::SetCurrentContext(graphics_->ctx);
        ImGuiIO& io = ImGui::GetIO();
        // Keeps ImGui from writing its settings and log files.
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        graphics_->glyphs = GlyphSet::FromContent(ContentDir());
        std::string path = Settings::GetString("uiFont", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
        std::ifstream f(path, std::ios::binary);
        if (f) graphics_->fontFile.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        if (graphics_->fontFile.empty()) LogWarningF("UiSystem: can't read the font '{}'; texts show Latin only", path);
    }
    Graphics& g = *graphics_;
    ImGui::SetCurrentContext(g.ctx);
    ImGuiIO& io = ImGui::GetIO();
    if (!g.glReady) {
        g.glReady = ImGui_ImplOpenGL3_Init("#version 330 core");
        if (!g.glReady) {
            LogError("UiSystem: the GL renderer of the overlay failed to start");
            // glReady stays false, so the next Draw tries again.
            return;
        }
    }

    // Fills nodes_, which everything below reads, in drawing order.
    Layout();
    World* world = World::Current();
    std::vector<WorldText*> worldTexts;
    if (world)
        for (WorldText* wt : world->FindObjectsOfType<WorldText>(false))
            if (wt->IsActiveAndEnabled() && !wt->text.empty()) worldTexts.push_back(wt);

    // New characters since the atlas was built: rebuild it before drawing.
    for (const DrawNode& n : nodes_)
        if (auto* t = dynamic_cast<Text*>(n.graphic))
            if (g.glyphs.AddMissing(t->text)) g.fontsDirty = true;
    for (WorldText* wt : worldTexts)
        if (g.glyphs.AddMissing(wt->text)) g.fontsDirty = true;
    if (g.fontsDirty) {
        // On the first pass there is no texture yet; NewFrame further down creates it from the
        // finished atlas.
        if (g.deviceCreated) ImGui_ImplOpenGL3_DestroyFontsTexture();
        io.Fonts->Clear();
        // A wide atlas with a free height holds a large character set without growing too tall or
        // being padded to a power of two.
        io.Fonts->TexDesiredWidth = 4096;
        io.Fonts->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
        // Clear has destroyed the fonts, so the old pointer is dead.
        g.font = nullptr;
        if (!g.fontFile.empty()) {
            ImFontGlyphRangesBuilder b;
            b.AddRanges(io.Fonts->GetGlyphRangesDefault());
            // Characters above U+FFFF are left out, matching BreakLines, which measures them as
            // '?'.
            for (std::uint32_t cp : g.glyphs.All())
                if (cp <= 0xFFFF) b.AddChar(static_cast<ImWchar>(cp));
            // BuildRanges appends, so the list of the previous build has to go first.
            g.ranges.clear();
            b.BuildRanges(&g.ranges);
            ImFontConfig cfg;
            cfg.FontNo = 0;
            // The vector owns the bytes; otherwise the atlas would free them as well.
            cfg.FontDataOwnedByAtlas = false;
            // One sample per pixel keeps the atlas small with thousands of glyphs.
            cfg.OversampleH = 1;
            cfg.OversampleV = 1;
            g.font = io.Fonts->AddFontFromMemoryTTF(g.fontFile.data(), static_cast<int>(g.fontFile.size()),
                                                    g.bakeSize, &cfg, g.ranges.Data);
        }
        if (!g.font) g.font = io.Fonts->AddFontDefault();
        io.Fonts->Build();
        if (g.deviceCreated) ImGui_ImplOpenGL3_CreateFontsTexture();
        g.fontsDirty = false;
    }

    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    float dt = Time().unscaledDeltaTime;
    // ImGui requires a positive step, so a frame with no measurable time counts as a sixtieth of a
    // second.
    io.DeltaTime = dt > 1e-5f ? dt : 1.0f / 60.0f;
    // A smoothed rate: at 60 fps, one 20 ms frame gives 60 * 0.95 + 50 * 0.05 = 59.5.
    if (dt > 1e-5f) g.fps = g.fps <= 0.0f ? 1.0f / dt : g.fps * 0.95f + (1.0f / dt) * 0.05f;
    ImGui_ImplOpenGL3_NewFrame();
    g.deviceCreated = true;
    ImGui::NewFrame();
    // The background list lies beneath ImGui windows, so the developer overlay comes out on top.
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const float H = static_cast<float>(height);
    // The UI counts y from the bottom, ImGui from the top: at height 720, y = 700 becomes 20.
    auto toIm = [H](glm::vec2 screen) { return ImVec2(screen.x, H - screen.y); };
    // Plain rectangles sample a white texel of the font atlas, so they share one texture with the
    // texts and batch together.
    const ImVec2 whiteUv = ImGui::GetFontTexUvWhitePixel();
    const ImTextureID atlasTex = io.Fonts->TexID;

    // ---- world texts, under the canvases -------------------------------------------
    for (WorldText* wt : worldTexts) {
        glm::vec3 p = wt->GetTransform().Position();
        auto s0 = WorldToScreen(p);
        // A second point, characterSize higher in the world; its distance from the first on the
        // screen is the text's size in pixels, so texts shrink with distance.
        auto s1 = WorldToScreen(p + glm::vec3(0.0f, std::max(0.01f, wt->characterSize), 0.0f));
        if (!s0 || !s1 || s0->z < 0.0f) continue;
        float px = std::clamp(glm::length(glm::vec2(*s1) - glm::vec2(*s0)), 1.0f, 512.0f);
        // Laid out at size 1, so that px alone converts layout units to pixels.
        auto runs = ParseRichText(wt->text, 1.0f, wt->color, wt->richText);
        auto lines = BreakLines(runs, g.font, 0.0f);
        float w = 0.0f;
        for (auto& l : lines) w = std::max(w, l.width);
        glm::vec2 al = AlignOf(wt->anchor);
        ImVec2 c = toIm(glm::vec2(*s0));
        // Moves the block so that its anchor lands on the projected point: 4 units wide at 20 px
        // and centred, it starts 40 px to the left.
        ImVec2 origin(c.x - w * al.x * px, c.y - BlockHeight(lines, 1.0f) * al.y * px);
        DrawLines(dl, g.font, runs, lines, origin, px, w, al.x, 1.0f);
    }

    // ---- canvases ----------------------------------------------------------------------
    // Opaque plain rectangles hide what was drawn under them: the parts of
    // earlier images they cover are left out (in software GL every pixel
    // drawn costs, and a window over a darkened full-screen backdrop covers
    // a good part of the screen three times).
    struct Cover {
        // Index into nodes_. Covers are collected in that order, which the binary search below
        // relies on.
        std::size_t node;
        glm::vec4 rect;
    };
    std::vector<Cover> covers;
    // Gives the rectangle in ImGui pixels, or nothing when it is rotated on the screen or empty;
    // such an element neither hides others nor is cut.
    auto screenRect = [&](const DrawNode& n, glm::vec2 mn, glm::vec2 mx) -> std::optional<glm::vec4> {
        auto at = [&](glm::vec2 local) { return toIm(n.canvas->CanvasToScreen(n.toCanvas.Apply(local))); };
        const ImVec2 a = at(mn), b = at({mn.x, mx.y}), c = at({mx.x, mn.y}), d = at(mx);
        constexpr float kEps = 1e-3f;
        // Axis-aligned: the corners pair up in x and in y.
        if (!(std::abs(a.x - b.x) < kEps && std::abs(c.x - d.x) < kEps && std::abs(a.y - c.y) < kEps &&
              std::abs(b.y - d.y) < kEps))
            return std::nullopt;
        glm::vec4 r(std::min(a.x, d.x), std::min(a.y, d.y), std::max(a.x, d.x), std::max(a.y, d.y));
        if (!(r.x < r.z && r.y < r.w)) return std::nullopt;
        return r;
    };
    auto drawnColour = [](const DrawNode& n) {
        glm::vec4 colour = n.graphic->color * n.graphic->tint;
        colour.a *= n.alpha;
        return colour;
    };
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const DrawNode& n = nodes_[i];
        auto* img = dynamic_cast<Image*>(n.graphic);
        // A sprite may have see-through pixels and a filled image covers only part of its
        // rectangle, so neither counts as a cover.
        if (!img || img->hiddenByControl || img->sprite || img->type == ImageType::Filled) continue;
        // Opaque means the alpha rounds to 255: 0.999 passes, 0.99 doesn't.
        if (drawnColour(n).a < 1.0f - 0.5f / 255.0f) continue;
        if (auto r = screenRect(n, n.min, n.max)) covers.push_back({i, *r});
    }
    std::vector<glm::vec4> above;
    std::vector<glm::vec2> onScreen;
    for (std::size_t index = 0; index < nodes_.size(); ++index) {
        const DrawNode& n = nodes_[index];
        Graphic* gr = n.graphic;
        if (!gr || gr->hiddenByControl) continue;
        glm::vec4 colour = gr->color * gr->tint;
        colour.a *= n.alpha;
        if (colour.a <= 0.0f) continue;
        float scale = n.canvas->ScaleFactor();
        auto toScreen = [&](glm::vec2 local) { return toIm(n.canvas->CanvasToScreen(n.toCanvas.Apply(local))); };

        if (auto* img = dynamic_cast<Image*>(gr)) {
            glm::vec2 mn = n.min, mx = n.max;
            ImTextureID tex = atlasTex;
            glm::vec4 uv(whiteUv.x, whiteUv.y, whiteUv.x, whiteUv.y);
            if (img->sprite) {
                auto t = img->sprite->Texture();
                if (unsigned int id = GlTexture(*t, g.textures, t)) {
                    tex = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id));
                    uv = img->sprite->UV();
                }
                glm::vec2 ps = img->sprite->PixelSize();
                if (img->preserveAspect && ps.x > 0 && ps.y > 0) {
                    glm::vec2 size = mx - mn, centre = (mn + mx) * 0.5f;
                    // The tighter ratio wins: a 50 x 50 sprite in a 200 x 100 rectangle gets k = 2
                    // and is drawn 100 x 100, centred.
                    float k = std::min(size.x / ps.x, size.y / ps.y);
                    glm::vec2 fit = ps * k;
                    mn = centre - fit * 0.5f;
                    mx = centre + fit * 0.5f;
                }
            }
            // The covers drawn later over it.
            std::optional<glm::vec4> own = screenRect(n, mn, mx);
            above.clear();
            // The search starts after this node's own index, so an image is never hidden by itself
            // or by something drawn before it.
            if (own)
                for (auto it = std::upper_bound(covers.begin(), covers.end(), index,
                                                [](std::size_t i, const Cover& c) { return i < c.node; });
                     it != covers.end(); ++it)
                    if (it->rect.x < own->z && it->rect.z > own->x && it->rect.y < own->w && it->rect.w > own->y)
                        above.push_back(it->rect);
            std::vector<glm::vec2> tris;  // in the unit square of the rectangle
            onScreen.clear();              // in screen pixels
            if (img->type == ImageType::Filled) {
                tris = FillTriangles(img->fillMethod, img->fillOrigin, img->fillAmount, img->fillClockwise);
                // Left out only when wholly hidden.
                if (!above.empty() && UncoveredRects(*own, above).empty()) continue;
            } else if (above.empty()) {
                tris = {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
            } else {
                // The uncovered pieces, placed on the screen exactly where the
                // covers' edges are (no gap along them).
                for (const glm::vec4& piece : UncoveredRects(*own, above))
                    for (glm::vec2 corner : {glm::vec2(piece.x, piece.y), glm::vec2(piece.x, piece.w),
                                             glm::vec2(piece.z, piece.w), glm::vec2(piece.x, piece.y),
                                             glm::vec2(piece.z, piece.w), glm::vec2(piece.z, piece.y)})
                        onScreen.push_back(corner);
            }
            // Both lists are empty when later covers hide the image completely, or when a fill
            // amount yields no triangles.
            if (tris.empty() && onScreen.empty()) continue;
            ImU32 col = Col(colour);
            dl->PushTextureID(tex);
            int count = static_cast<int>(tris.size() + onScreen.size());
            // Each corner gets its own vertex, so both counts are equal. Exactly this many indices
            // and vertices must be written below.
            dl->PrimReserve(count, count);
            // Read after PrimReserve, which may restart the vertex numbering, and before
            // PrimWriteVtx moves it on.
            ImDrawIdx base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
            for (int i = 0; i < count; ++i) dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
            for (const glm::vec2& f : tris) {
                glm::vec2 local = mn + (mx - mn) * f;
                // v is flipped because f.y = 0 is the bottom edge. For a plain image all corners
                // share the white texel.
                ImVec2 t(uv.x + (uv.z - uv.x) * f.x, uv.w - (uv.w - uv.y) * f.y);
                dl->PrimWriteVtx(toScreen(local), t, col);
            }
            if (!onScreen.empty()) {
                // Texture coordinates by where each corner lies in the rectangle.
                const ImVec2 s0 = toScreen(mn), s1 = toScreen(mx);
                for (const glm::vec2& p : onScreen) {
                    // With s0 = (100, 300) and s1 = (300, 200), the corner (150, 275) gives f =
                    // (0.25, 0.25). Both differences are non-zero, since screenRect accepted the
                    // rectangle.
                    const glm::vec2 f((p.x - s0.x) / (s1.x - s0.x), (p.y - s0.y) / (s1.y - s0.y));
                    ImVec2 t(uv.x + (uv.z - uv.x) * f.x, uv.w - (uv.w - uv.y) * f.y);
                    dl->PrimWriteVtx(ImVec2(p.x, p.y), t, col);
                }
            }
            dl->PopTextureID();
        } else if (auto* text = dynamic_cast<Text*>(gr)) {
            if (text->text.empty()) continue;
            // Element scale (y axis of its map) times the canvas scale: pixels per text unit.
            float elemScale = glm::length(glm::vec2(n.toCanvas.m[1]));
            // An element scaled by 2 on a canvas of factor 1.5 gets 3 pixels per text unit.
            float unit = scale * elemScale;
            // Written this way round so that NaN is skipped along with zero.
            if (!(unit > 0.0f)) continue;
            auto runs = ParseRichText(text->text, text->fontSize, colour, text->richText);
            float boxW = n.max.x - n.min.x, boxH = n.max.y - n.min.y;
            auto lines = BreakLines(runs, g.font, text->wrap ? boxW : 0.0f);
            glm::vec2 al = AlignOf(text->alignment);
            float spacing = std::clamp(text->lineSpacing, 0.1f, 10.0f);
            float blockH = BlockHeight(lines, spacing);
            // Top-left of the block in local units (y up): the rectangle's top minus the vertical slack.
            glm::vec2 topLeft(n.min.x, n.max.y - (boxH - blockH) * al.y);
            // In a box 100 high, a block of 40 aligned to the middle starts 30 below the top edge.
            ImVec2 origin = toScreen(topLeft);
            DrawLines(dl, g.font, runs, lines, origin, unit, boxW, al.x, spacing);
        }
    }

    // ---- developer overlay ---------------------------------------------------------------
    if (devOverlay) {
        ImGui::SetNextWindowPos(ImVec2(8.0f, 8.0f));
        ImGui::SetNextWindowBgAlpha(0.55f);
        ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                 ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs;
        if (ImGui::Begin("##dev", nullptr, flags)) {
            // Brings the baked font to about 18 pixels: 18 / 40 = 0.45.
            ImGui::SetWindowFontScale(18.0f / std::max(1.0f, g.font ? g.font->FontSize : 18.0f));
            const RenderSystem* render = world ? world->GetSystem<RenderSystem>() : nullptr;
            // The render system's figure is preferred; the smoothed rate from above stands in
            // until it has one.
            float fps = render && render->Stats().fps > 0.0f ? render->Stats().fps : g.fps;
            ImGui::Text("%.1f fps  %.2f ms", fps, fps > 0.0f ? 1000.0f / fps : 0.0f);
            if (render)
                ImGui::Text("worst %.2f ms  draw calls %d  triangles %lld", render->Stats().worstSeconds * 1000.0f,
                            render->Stats().drawCalls, render->Stats().triangles);
            ImGui::Text("UI elements %d  glyphs %d", static_cast<int>(nodes_.size()),
                        static_cast<int>(g.glyphs.Size()));
        }
        // ImGui wants End after every Begin, even one that returned false.
        ImGui::End();
    }

    // Closes the frame opened by NewFrame, so nothing between the two may return early.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine::ui
