/*
 * Gives goods their identity, measured shape and look, and keeps the record of collected goods and
 * the score. At creation the manager gathers the goods below its parent, numbers them by position
 * and builds its lookups; loading must come after that, because saved indices are resolved through
 * them. At their start step goods measure their body and gain six child points, ranked into long,
 * middle and short pairs. Changes of the camera target drive the highlight, which swaps materials
 * and later rebuilds the normal look from the template that the factory holds for the kind.
 */
#include "games/market/market_objects.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/market/shelves.h"

namespace Markets {

namespace {

int Saturate(std::int64_t v) {
    // The explicit template argument is required: INT_MIN and INT_MAX are ints, so clamp could not
    // deduce one common type with a 64-bit value.
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

glm::vec3 AxisDirection(const engine::Transform& t, int axis) {
    glm::vec3 d = axis == 0 ? t.Right() : axis == 1 ? t.Up() : t.Forward();
    float len = glm::length(d);
    // An axis scaled down to nothing gives the zero vector instead of a division by zero;
    // MeasureAxisPoints then casts no ray along it.
    return len > 1e-5f ? d / len : glm::vec3(0.0f);
}

bool NearlyOrigin(const glm::vec3& p) { return glm::dot(p, p) < 1e-10f; }

}  // namespace

// ---- MarketObj ------------------------------------------------------------------------------

MarketObj* MarketObjOf(const engine::Component* c) {
    // Null is a normal input here: RestoreMaterials passes the previous target even when there is
    // none.
    if (!c || !c->GetEntity()) return nullptr;
    return c->GetEntity()->GetComponentInParent<MarketObj>(true);
}

const std::string& MarketObj::SubCategory() const {
    // The result is a reference, so the fallback must outlive the call; a local string would
    // dangle.
    static const std::string empty;
    return itemCategory ? itemCategory->subCategory : empty;
}

namespace {
// The first solid collider below the goods' root, on an active object (judged by the
// objects' own flags: at creation the children may not be marked active yet).
engine::Collider* BodyCollider(engine::Entity* self) {
    for (engine::Collider* c : self->GetComponentsInChildren<engine::Collider>(true)) {
        if (c->GetEntity() == self || !c->Enabled() || c->isTrigger) continue;
        bool active = true;
        // One switched-off object anywhere between the collider and the root rules the collider
        // out. The root's own flag is not looked at, so goods on an inactive root still find their
        // body.
        for (engine::Entity* e = c->GetEntity(); e && e != self; e = e->Parent()) active = active && e->ActiveSelf();
        if (active) return c;
    }
    return nullptr;
}
}  // namespace

// Fills col before the start step, so it can be read earlier; MeasureAxisPoints looks the body up
// again and may replace it.
void MarketObj::OnCreate() { col.Reset(BodyCollider(GetEntity())); }

void MarketObj::OnStart() { MeasureAxisPoints(); }

const MarketObj::PointMessage* MarketObj::Message(const engine::Entity* point) const {
    for (const auto& [p, m] : pointAxisDict_)
        if (p.Get() == point) return &m;
    return nullptr;
}

void MarketObj::MeasureAxisPoints() {
    if (measured_) return;
    // Set before the body is looked up, so goods without a body are not measured later either;
    // their longPoint1 stays empty and HasAxisPoints stays false.
    measured_ = true;
    engine::Entity* self = GetEntity();
    engine::Collider* body = BodyCollider(self);
    col.Reset(body);
    if (!body) return;
    col.Reset(body);

    const auto& t = GetTransform();
    const auto& ct = body->GetTransform();
    auto* physics = engine::PhysicsWorld::Of(GetWorld());
    engine::Bounds b = body->GetBounds();
    glm::vec3 c = b.center;
    // The rays start outside the body and aim at its centre. With an extents length of 0.5, reach
    // is 0.7 and start 0.75; the ray is 1.9 long, so it passes the centre and goes 1.15 beyond it.
    float reach = glm::length(b.extents) + 0.2f;
    float start = reach + 0.05f;
    // w = 0 transforms the size as a direction, leaving the body's position out of it. A rotated
    // or mirrored body can give negative components, hence the abs in the fallback below.
    glm::vec3 localSize = glm::vec3(ct.WorldToLocal() * glm::vec4(b.Size(), 0.0f));
    glm::vec3 localCentre = ct.InverseTransformPoint(c);

    // Finds where the body ends along a root axis: the first returned hit on the body or its
    // descendants, otherwise the face of its bounds box. The mask leaves out layer 2, and hits on
    // other objects are passed over.
    auto endPoint = [&](const glm::vec3& d, int axis, float sign) {
        glm::vec3 from = c + d * start * sign;
        if (physics && glm::dot(d, d) > 0.0f) {
            for (const auto& h : physics->RaycastAll(from, c - from, 2.0f * reach + 0.5f, ~(1 << 2))) {
                engine::Entity* e = h.collider ? h.collider->GetEntity() : nullptr;
                if (!e) continue;
                if (h.collider == body || e == body->GetEntity() || e->IsDescendantOf(body->GetEntity())) {
                    // A hit within 0.00001 of the world origin is not used as a surface point; the
                    // search stops and the box fallback answers instead.
                    if (!NearlyOrigin(h.point)) return h.point;
                    break;
                }
            }
        }
        glm::vec3 unit(0.0f);
        unit[axis] = 1.0f;
        float half = std::abs(localSize[axis]) * 0.5f;
        // The fallback works along the body's own axis of the same number, not the root's, and
        // converts the result back to world space.
        return ct.TransformPoint(localCentre + unit * half * sign);
    };

    static constexpr std::array<const char*, 6> kNames = {"axis_x_pos", "axis_x_neg", "axis_y_pos",
                                                          "axis_y_neg", "axis_z_pos", "axis_z_neg"};
    struct AxisEnds {
        float length;
        engine::Entity* pos;
        engine::Entity* neg;
    };
    std::array<AxisEnds, 3> ends{};
    engine::World* w = GetWorld();
    for (int axis = 0; axis < 3; ++axis) {
        glm::vec3 d = AxisDirection(t, axis);
        // Both ends are measured before this axis's point objects are created. The points are
        // children of the goods, so they follow its later moves and turns.
        glm::vec3 p = endPoint(d, axis, 1.0f);
        glm::vec3 n = endPoint(d, axis, -1.0f);
        engine::Entity* pe = w->CreateEntity(kNames[axis * 2], self);
        engine::Entity* ne = w->CreateEntity(kNames[axis * 2 + 1], self);
        pe->GetTransform().SetPosition(p);
        ne->GetTransform().SetPosition(n);
        // localDiff is the signed distance from the root's origin along the axis. For a body 0.2
        // tall standing on its origin, the two Y points get 0.2 and 0. The axis stored here is the
        // root's own and is not changed by the ranking below.
        pointAxisDict_.push_back({pe, {static_cast<Axis>(axis), glm::dot(d, p - t.Position())}});
        pointAxisDict_.push_back({ne, {static_cast<Axis>(axis), glm::dot(d, n - t.Position())}});
        ends[axis] = {glm::distance(p, n), pe, ne};
    }
    // Lengths within 0.1 mm count as equal: the ray hits carry float noise, and a
    // cube must keep X, Y, Z.
    auto swapIfLonger = [&](int a, int b) {
        if (ends[b].length > ends[a].length + 1e-4f) std::swap(ends[a], ends[b]);
    };
    // Three compare-and-swap steps sort the axes from long to short, and their order matters.
    // Lengths X 0.1, Y 0.3, Z 0.2 become Y, X, Z after the first step, stay so after the second
    // and end as Y, Z, X.
    swapIfLonger(0, 1);
    swapIfLonger(0, 2);
    swapIfLonger(1, 2);
    longPoint1.Reset(ends[0].pos);
    longPoint2.Reset(ends[0].neg);
    midPoint1.Reset(ends[1].pos);
    midPoint2.Reset(ends[1].neg);
    shortPoint1.Reset(ends[2].pos);
    shortPoint2.Reset(ends[2].neg);
}

// ---- MarketFactory --------------------------------------------------------------------------

void MarketFactory::OnCreate() {
    SingletonMono::OnCreate();
    if (IsDuplicate()) return;
    marketObjDicts_.clear();
    // Empty entries and templates without a kind are left out; when two templates share a kind,
    // the later one in the list wins.
    for (auto& r : marketObjList)
        if (MarketObj* m = r.Get(); m && m->itemCategory) marketObjDicts_[m->itemCategory.get()] = r;
}

MarketObj* MarketFactory::GetMarketObj(const ItemCategory* itemCategory) {
    // The key is the address of the category asset, so two assets with equal contents count as
    // different kinds. A template that has since been destroyed ends in the same warning as a
    // missing one.
    auto it = marketObjDicts_.find(itemCategory);
    if (it != marketObjDicts_.end())
        if (MarketObj* m = it->second.Get()) return m;
    engine::LogWarningF("MarketFactory: No MarketObj found for category {}",
                        itemCategory ? itemCategory->subCategory : std::string("null"));
    return nullptr;
}

// ---- MarketObjManager -----------------------------------------------------------------------

void MarketObjManager::OnCreate() {
    MonoSingleton::OnCreate();
    Gather();
}

void MarketObjManager::Gather() {
    marketObjs_.clear();
    marketObjDict_.clear();
    marketObjDictBySubCategory_.clear();
    if (engine::Entity* root = marketObjParent.Get())
        for (MarketObj* m : root->GetComponentsInChildren<MarketObj>(true)) marketObjs_.emplace_back(m);
    // Must come before the loop below, which uses the index as key; with indices not yet assigned,
    // goods would overwrite each other in the map.
    SetIndex();
    for (auto& r : marketObjs_) {
        MarketObj* m = r.Get();
        marketObjDict_[m->index] = r;
        marketObjDictBySubCategory_[m->SubCategory()].push_back(r);
    }
}

void MarketObjManager::SetIndex() {
    // The index is the position in the gathered list, and saves store it. Adding, removing or
    // reordering goods below the parent can therefore make an existing save point at other goods.
    for (std::size_t i = 0; i < marketObjs_.size(); ++i)
        if (MarketObj* m = marketObjs_[i].Get()) m->index = static_cast<int>(i);
}

MarketObj* MarketObjManager::ByIndex(int index) const {
    auto it = marketObjDict_.find(index);
    return it == marketObjDict_.end() ? nullptr : it->second.Get();
}

std::vector<MarketObj*> MarketObjManager::BySubCategory(const std::string& subCategory) const {
    std::vector<MarketObj*> out;
    auto it = marketObjDictBySubCategory_.find(subCategory);
    if (it != marketObjDictBySubCategory_.end())
        for (auto& r : it->second)
            if (MarketObj* m = r.Get()) out.push_back(m);
    return out;
}

void MarketObjManager::CollectForIndex_NeedSave(MarketObj* marketObj) {
    if (!marketObj) return;
    // The set rejects an index it already holds, which keeps the ordered list free of repeats.
    // This only records in memory; the list reaches the save data through Save.
    if (collected_.insert(marketObj->index).second) collectedOrder_.push_back(marketObj->index);
}

MarketObj* MarketObjManager::GetAbitrayFreeObject() {
    std::vector<MarketObj*> free;
    for (auto& r : marketObjs_)
        if (MarketObj* m = r.Get(); m && !IsCollected(m->index) && m->state == MarketObj::ObjectState::Idle)
            free.push_back(m);
    // Also protects the draw below: the upper bound is inclusive, and size - 1 on an empty list
    // would wrap to a huge number.
    if (free.empty()) return nullptr;
    static std::mt19937 rng{std::random_device{}()};
    return free[std::uniform_int_distribution<std::size_t>(0, free.size() - 1)(rng)];
}

// Overwrites only its own field of the data passed in, so what other savers have written there is
// handed on unchanged.
MarketSaveData MarketObjManager::Save(MarketSaveData data) {
    data.collectedItemIds = collectedOrder_;
    return data;
}

void MarketObjManager::Load(const MarketSaveData& data) {
    engine::LogInfo("MarketObjManager Load");
    collectedOrder_.clear();
    collected_.clear();
    int unknown = 0;
    std::vector<MarketObj*> refill;
    // With goods 0 to 49, a saved list of 4, 9, 4, 77 restores 4 and 9: the second 4 is dropped
    // silently and 77 is counted as unknown.
    for (int index : data.collectedItemIds) {
        MarketObj* m = ByIndex(index);
        if (!m) {
            ++unknown;
            continue;
        }
        if (!collected_.insert(index).second) continue;
        collectedOrder_.push_back(index);
        refill.push_back(m);
    }
    if (unknown > 0)
        engine::LogWarningF("MarketObjManager: {} saved goods index(es) name no goods of this shop; skipped",
                            unknown);
    ContainerManager* containers = ContainerManager::Instance();
    // Without a container manager the collected record is still restored; only the shelving is
    // left out.
    if (!containers) return;
    // Runs after the loop, so the collected record is already complete whatever FastCollect asks
    // of this manager.
    for (MarketObj* m : refill) containers->FastCollect(m);
}

// ---- MarketObjPrompt ------------------------------------------------------------------------

std::shared_ptr<engine::Material> PromptCopy(const engine::Material& prompt, const engine::Material* current) {
    // Works on a clone because the texture is changed next; writing to the prompt itself would
    // alter it for every other user.
    auto copy = prompt.Clone();
    if (current && !current->texture.empty()) copy->texture = current->texture;
    return copy;
}

bool GetRelativePath(const engine::Entity* root, const engine::Entity* e, std::string& path) {
    path.clear();
    if (!root || !e) return false;
    std::vector<const engine::Entity*> chain;
    // Climbs from the object to the root; running out of parents first means it lies elsewhere.
    // The names are collected bottom up, so they are joined in reverse: Mesh, then Body gives
    // "Body/Mesh".
    for (const engine::Entity* p = e; p != root; p = p->Parent()) {
        if (!p) return false;
        chain.push_back(p);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += "/";
        path += (*it)->Name();
    }
    return true;
}

void MarketObjPrompt::OnCreate() {
    // Keeps the sender it registered with, so OnDestroy unregisters from that same one, or does
    // nothing when it is already gone.
    sender_.Reset(CameraEvent::CameraEventSender::Instance());
    if (auto* s = sender_.Get()) s->RegisterListener(this);
}

void MarketObjPrompt::OnDestroy() {
    if (auto* s = sender_.Get()) s->UnregisterListener(this);
    // The templates may be gone with the scene: the remembered looks go back.
    RestoreMaterials(false);
}

void MarketObjPrompt::RestorePreviousTargetMaterials() { RestoreMaterials(true); }

void MarketObjPrompt::OnCameraTargetChanged(engine::Collider* target) {
    if (target && target == previousTarget_.Get()) return;
    // Must precede the recording below: the saved materials belong to one target at a time, and a
    // renderer still highlighted would have its highlight stored as its original.
    RestorePreviousTargetMaterials();
    if (!target || !target->GetEntity()->CompareTag("MarketObject")) return;
    if (!promptMaterial) {
        engine::LogError("MarketObjPrompt: promptMaterial is not assigned.");
        return;
    }
    MarketObj* goods = MarketObjOf(target);
    if (!goods || goods->state != MarketObj::ObjectState::Idle) return;
    for (engine::Renderer* r : target->GetEntity()->GetComponentsInChildren<engine::Renderer>(true)) {
        originalMaterials_.push_back({r, r->material});
        auto copy = PromptCopy(*promptMaterial, r->material.get());
        createdMaterials_.push_back(copy);
        r->SetMaterial(copy);
    }
    // Set only once the highlight is on. Targets turned away above leave it empty, so the next
    // event for them runs the checks again, for instance after the goods has become Idle.
    previousTarget_.Reset(target);
}

// Gives each surviving renderer a clone of the material found at the same path in the kind's
// template, with its own earlier texture kept. Without a template, a matching path or a renderer
// there, the remembered material goes back as it was.
void MarketObjPrompt::RestoreMaterials(bool fromTemplate) {
    if (originalMaterials_.empty() && !previousTarget_.Get()) return;
    MarketObj* goods = MarketObjOf(previousTarget_.Get());
    MarketObj* tmpl = nullptr;
    if (fromTemplate && goods && goods->itemCategory)
        if (MarketFactory* f = MarketFactory::Instance()) tmpl = f->GetMarketObj(goods->itemCategory.get());
    for (auto& [ref, original] : originalMaterials_) {
        engine::Renderer* r = ref.Get();
        if (!r) continue;
        engine::Renderer* source = nullptr;
        std::string path;
        if (goods && tmpl && GetRelativePath(goods->GetEntity(), r->GetEntity(), path)) {
            // An empty path means the renderer sits on the goods' root, so its counterpart is the
            // template's root.
            engine::Entity* e = path.empty() ? tmpl->GetEntity() : tmpl->GetEntity()->FindChild(path);
            if (e) source = e->GetComponent<engine::Renderer>();
        }
        if (source) {
            auto copy = source->SharedMaterial()->Clone();
            if (original && !original->texture.empty()) copy->texture = original->texture;
            r->SetMaterial(copy);
        } else {
            r->SetMaterial(original);
        }
    }
    originalMaterials_.clear();
    createdMaterials_.clear();
    previousTarget_.Reset();
}

// ---- ScoreSystem ----------------------------------------------------------------------------

void ScoreSystem::AddScore_Save(int amount) {
    // Widening before the addition matters, since int overflow is undefined. 2147483000 + 1000 is
    // computed in 64 bits and stored as 2147483647.
    score = Saturate(static_cast<std::int64_t>(score) + amount);
    OnScoreChanged(score);
    WriteMarketSave("ScoreSystem");
    OnAddScore(amount);
}

void ScoreSystem::RemoveScore_Save(int amount) {
    // The score stops at zero: 30 minus 50 gives 0, not -20. OnAddScore is not raised for
    // removals.
    score = std::max(0, Saturate(static_cast<std::int64_t>(score) - amount));
    OnScoreChanged(score);
    WriteMarketSave("ScoreSystem");
}

MarketSaveData ScoreSystem::Save(MarketSaveData data) {
    data.score = score;
    return data;
}

void ScoreSystem::Load(const MarketSaveData& data) {
    score = data.score;
    // Listeners receive the loaded total, but OnAddScore stays quiet and no save is written, as
    // nothing was earned.
    OnScoreChanged(score);
}

}  // namespace Markets

ENGINE_TYPE(Markets::MarketObj, "Markets.MarketObj") {
    using M = Markets::MarketObj;
    // The strings are separate from the C++ names, so renaming a member does not rename its
    // registered field. The measured flag and the point list are not registered.
    type.Base<engine::Component>()
        .Field("itemCategory", &M::itemCategory)
        .Field("state", &M::state)
        .Field("index", &M::index)
        .Field("longPoint1", &M::longPoint1)
        .Field("longPoint2", &M::longPoint2)
        .Field("midPoint1", &M::midPoint1)
        .Field("midPoint2", &M::midPoint2)
        .Field("shortPoint1", &M::shortPoint1)
        .Field("shortPoint2", &M::shortPoint2)
        .Field("col", &M::col);
}

ENGINE_TYPE(Markets::MarketFactory, "Markets.MarketFactory") {
    type.Base<engine::Component>().Field("marketObjList", &Markets::MarketFactory::marketObjList);
}

ENGINE_TYPE(Markets::MarketObjManager, "Markets.MarketObjManager") {
    // Only the parent is registered; the lists and lookups are rebuilt from it by Gather.
    type.Base<engine::Component>().Field("marketObjParent", &Markets::MarketObjManager::marketObjParent);
}

ENGINE_TYPE(Markets::MarketObjPrompt, "Markets.MarketObjPrompt") {
    type.Base<engine::Component>().Field("promptMaterial", &Markets::MarketObjPrompt::promptMaterial);
}

ENGINE_TYPE(Markets::ScoreSystem, "Markets.ScoreSystem") {
    using S = Markets::ScoreSystem;
    type.Base<engine::Component>()
        .Field("score", &S::score)
        .Method("AddScore_Save", &S::AddScore_Save)
        .Method("RemoveScore_Save", &S::RemoveScore_Save);
}
