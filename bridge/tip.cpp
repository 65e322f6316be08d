/*
 * Builds a toast, fills in its text and hands its whole life to one tween sequence, so the caller
 * has nothing to clean up. Each call makes its own canvas, so toasts don't replace each other and
 * several can overlap. The returned object is valid only until the sequence ends.
 */
#include "bridge/tip.h"

#include "engine/asset.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"

engine::Entity* Tip::Show(const std::string& content) {
    engine::World* world = engine::World::Current();
    if (!world) {
        engine::LogWarning("Tip: no world to show \"" + content + "\" in");
        return nullptr;
    }
    engine::Entity* canvasObject = world->CreateEntity("MyCanvas");
    auto* canvas = canvasObject->AddComponent<engine::ui::Canvas>();
    canvas->sortOrder = kSortOrder;
    canvas->scaleWithScreenSize = false;  // constant pixel size
    canvas->scaleFactor = 1.0f;

    engine::Entity* toast = world->Instantiate(engine::TemplateRef{kTemplate}, canvasObject);
    if (!toast) {
        engine::LogError(std::string("Tip: the toast template '") + kTemplate + "' can't be loaded");
        // Without this the empty canvas would stay in the world, since no sequence would remove
        // it.
        world->Destroy(canvasObject);
        return nullptr;
    }
    auto* rect = toast->GetComponent<engine::ui::RectTransform>();
    if (!rect) rect = toast->AddComponent<engine::ui::RectTransform>();
    rect->anchoredPosition = {0.0f, 236.0f};
    rect->sizeDelta = {0.0f, 0.0f};
    toast->GetTransform().SetLocalScale(glm::vec3(1.0f));

    float contentY = 0.0f;  // the "Content" child's height relative to the toast
    if (engine::Entity* body = toast->FindChild("Content")) {
        if (auto* r = body->GetComponent<engine::ui::RectTransform>()) contentY = r->anchoredPosition.y;
    }
    // A missing label only costs the text; the toast still plays.
    if (engine::Entity* label = toast->FindChild("Content/Text")) {
        if (auto* t = label->GetComponent<engine::ui::Text>()) t->SetText(content);
    } else {
        engine::LogWarning("Tip: the toast has no \"Content/Text\"");
    }
    // Starting point of the pop-in below.
    toast->GetTransform().SetLocalScale(glm::vec3(0.0f));

    using namespace engine::tween;
    // The target includes the content's offset: with the toast at 236 and "Content" at 20, it
    // rises to 286.
    const float riseTo = rect->anchoredPosition.y + contentY + 30.0f;
    // The tween outlives this call, so it reaches the rect through a Ref and does nothing once it
    // is gone.
    engine::Ref<engine::ui::RectTransform> rectRef(rect);
    auto rise = To([rectRef] { return rectRef.Get() ? rectRef->anchoredPosition.y : 0.0f; },
                   [rectRef](float y) {
                       if (auto* r = rectRef.Get()) r->anchoredPosition.y = y;
                   },
                   riseTo, 0.5f, toast);
    auto seq = MakeSequence();
    TweenPtr pop = ScaleTo(*toast, 1.0f, 0.2f);
    pop->SetEase(Ease::OutBack);
    // Append runs steps one after another and Join runs the shrink alongside the rise: 0.2 + 1.5 +
    // 0.5 = 2.2 s in all.
    seq->Append(pop).AppendInterval(1.5f).Append(rise).Join(ScaleTo(*toast, 0.0f, 0.5f));
    engine::Ref<engine::Entity> canvasRef(canvasObject);
    // The canvas exists only for this toast, so it goes with it.
    seq->OnComplete([canvasRef] {
        if (engine::Entity* e = canvasRef.Get())
            if (engine::World* w = e->GetWorld()) w->Destroy(e);
    });
    return toast;
}
