/*
 * Raises the player's jump value on each jump and turns it into jump force. JumpAction's OnJump
 * calls AddValue, which caps the new value, raises onValueAdd and then writes the looked-up force
 * back to the same action. JumpValueUIGroup listens to onValueAdd and passes each gain to one
 * prompt. Evolving swaps in the new animal's gain and maximum and restarts the value at 0. Both
 * components remember which object they subscribed to, so that teardown unsubscribes from that
 * one.
 */
#include "games/jump/jump_value.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/log.h"
#include "engine/types.h"
#include "games/jump/hud.h"

namespace Jumps {

// ---- JumpData ----------------------------------------------------------------------

namespace {

using Item = JumpData::JumpDataItem;

// The tolerance grows with the larger magnitude: near 100 it is about 0.0001. The tiny denormal
// floor matters for two zeros, where a purely relative test would ask 0 < 0 and call them
// different.
bool Approximately(float a, float b) {
    float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8.0f);
}

float Interpolate(const Item& a, const Item& b, float x) {
    // Two entries at practically the same value would divide by almost zero below, so the first
    // entry's force stands for both.
    if (Approximately(a.jumpValue, b.jumpValue)) return a.jumpForce;
    // Clamping t is what makes the table flat outside its range. Between (10, 5) and (20, 9), x =
    // 15 gives t = 0.5 and force 7, while x = 30 gives t = 1 and force 9.
    float t = std::clamp((x - a.jumpValue) / (b.jumpValue - a.jumpValue), 0.0f, 1.0f);
    return a.jumpForce + (b.jumpForce - a.jumpForce) * t;
}

}  // namespace

float JumpData::GetJumpForce(float jumpValue) const {
    return GetJumpForce(jumpDataItems, jumpValue);
}

float JumpData::GetJumpForce(const std::vector<JumpDataItem>& table, float jumpValue) {
    if (table.empty()) return 0.0f;
    // Sorts a copy, so the authored table keeps its order. The stable sort leaves entries with
    // equal jumpValue in authored order.
    std::vector<Item> sorted = table;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Item& a, const Item& b) { return a.jumpValue < b.jumpValue; });
    if (sorted.size() == 1) return sorted.front().jumpForce;
    // Beyond either end the nearest pair is used, and Interpolate's clamp returns the end entry's
    // force. Both branches need two entries, hence the size check before them.
    if (jumpValue <= sorted.front().jumpValue) return Interpolate(sorted[0], sorted[1], jumpValue);
    std::size_t n = sorted.size();
    if (jumpValue >= sorted.back().jumpValue) return Interpolate(sorted[n - 2], sorted[n - 1], jumpValue);
    // The intervals share their end points. A value exactly on an inner entry matches the lower
    // interval first and gets t = 1, which is that entry's force.
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (sorted[i].jumpValue <= jumpValue && jumpValue <= sorted[i + 1].jumpValue)
            return Interpolate(sorted[i], sorted[i + 1], jumpValue);
    return 0.0f;  // a value that compares false with everything (NaN)
}

}  // namespace Jumps

// ---- JumpValue ---------------------------------------------------------------------

void JumpValue::OnCreate() {
    if (Characters::JumpAction* j = jumpAction.Get()) {
        j->OnJump.Add(this, &JumpValue::AddValue);
        // Kept apart from jumpAction, a public field that may be pointed elsewhere later;
        // OnDestroy must remove the handler from the action that holds it.
        subscribedJump_ = jumpAction;
    }
    if (Jumps::AnimalEvolution* e = animalEvolution.Get()) {
        e->onAnimalEvoluted.Add(this, &JumpValue::OnAnimalEvoluted);
        subscribedEvolution_ = animalEvolution;
    }
}

void JumpValue::OnDestroy() {
    if (Characters::JumpAction* j = subscribedJump_.Get()) j->OnJump.Remove(this, &JumpValue::AddValue);
    if (Jumps::AnimalEvolution* e = subscribedEvolution_.Get())
        e->onAnimalEvoluted.Remove(this, &JumpValue::OnAnimalEvoluted);
}

// The doublings multiply each other: a base gain of 3 with both flags set and a shoe multiplier of
// 1.5 gives 3 × 2 × 2 × 1.5 = 18.
float JumpValue::GetAddValue() const {
    float gain = AnimalJumpValueAdd;
    if (isDouble1) gain *= 2.0f;
    if (isDouble2) gain *= 2.0f;
    return gain * shooseMultiply;
}

void JumpValue::AddValue() {
    if (!needAddValue) return;
    float gain = GetAddValue();
    // The inner max keeps the upper bound at 0 or more, because std::clamp is undefined when its
    // upper bound lies below the lower one.
    value = std::clamp(value + gain, 0.0f, std::max(0.0f, maxValue));
    // Listeners get the full gain, not the part that fitted under the cap: at 198 of 200 a gain of
    // 5 stores 200 and reports 5. They run before jumpForce is updated.
    onValueAdd.Invoke(gain);
    ChangeJumpForce();
}

// Adds half the maximum, not half the current value: 150 of 200 becomes 200, and listeners are
// told 100. Unlike AddValue, it ignores needAddValue and the multipliers.
void JumpValue::Get50PercentJumpValue() {
    float half = maxValue * 0.5f;
    value = std::clamp(value + half, 0.0f, std::max(0.0f, maxValue));
    onValueAdd.Invoke(half);
    ChangeJumpForce();
}

float JumpValue::GetJumpForce(float v) const {
    Jumps::JumpData* data = Jumps::JumpData::Instance();
    return data ? data->GetJumpForce(v) : 0.0f;
}

void JumpValue::ChangeJumpForce() {
    if (Characters::JumpAction* j = jumpAction.Get()) j->jumpForce = GetJumpForce(value);
}

void JumpValue::OnAnimalEvoluted(Jumps::AnimalType type) {
    Jumps::AnimalFactory* factory = Jumps::AnimalFactory::Instance();
    Jumps::AnimalSO* animal = factory ? factory->GetAnimal(type) : nullptr;
    // An animal that can't be looked up leaves gain, value and maximum untouched.
    if (!animal) return;
    AnimalJumpValueAdd = animal->addValue;
    value = 0.0f;
    maxValue = animal->maxJumpValue;
}

// Fills in only its own field of the record it is handed and passes the rest through, so several
// components can contribute to one save.
Jumps::JumpSaveData JumpValue::Save(Jumps::JumpSaveData data) {
    data.currentJumpValue = value;
    return data;
}

void JumpValue::Load(const Jumps::JumpSaveData& data) {
    float saved = data.currentJumpValue;
    // isfinite rejects infinities as well as NaN.
    if (!std::isfinite(saved)) {
        engine::LogWarning("JumpValue: the saved jump value is not a number; it starts at 0");
        saved = 0.0f;
    }
    value = saved;
    ChangeJumpForce();
    // Raised after the force is set, so listeners learn of the load without a gain being reported.
    onValueAdd.Invoke(0.0f);
}

// ---- JumpValueUIGroup --------------------------------------------------------------

void JumpValueUIGroup::OnCreate() {
    if (engine::Entity* r = promptRoot.Get()) {
        // With a promptRoot the authored list is replaced by what lies below the root; without one
        // the authored list stays.
        jumpValuePromptList.clear();
        for (Jumps::JumpValuePrompt* p : r->GetComponentsInChildren<Jumps::JumpValuePrompt>(true))
            jumpValuePromptList.emplace_back(p);
    }
    if (JumpValue* v = jumpValue.Get()) {
        v->onValueAdd.Add(this, &JumpValueUIGroup::ShowPrompt);
        subscribed_ = jumpValue;
    }
}

void JumpValueUIGroup::OnDestroy() {
    if (JumpValue* v = subscribed_.Get()) v->onValueAdd.Remove(this, &JumpValueUIGroup::ShowPrompt);
}

void JumpValueUIGroup::ShowPrompt(float newValue) {
    if (newValue <= 0.01f || jumpValuePromptList.empty()) return;  // the 0 raised after a load is silent
    int n = static_cast<int>(jumpValuePromptList.size());
    // promptIndex is a registered field and the list can change size, so it is brought back into
    // range before indexing.
    if (promptIndex < 0 || promptIndex >= n) promptIndex = 0;
    if (Jumps::JumpValuePrompt* p = jumpValuePromptList[promptIndex].Get()) p->ShowPrompt(newValue);
    // Advances even when the prompt's reference is empty, so a missing prompt costs one turn and
    // doesn't block the rotation. With three prompts, index 2 wraps to 0.
    promptIndex = (promptIndex + 1) % n;
}

ENGINE_TYPE(Jumps::JumpData::JumpDataItem, "Jumps.JumpData.JumpDataItem") {
    using I = Jumps::JumpData::JumpDataItem;
    type.Field("jumpValue", &I::jumpValue).Field("jumpForce", &I::jumpForce).Field("description", &I::description);
}

ENGINE_TYPE(Jumps::JumpData, "Jumps.JumpData") {
    type.Base<engine::Component>().Field("jumpDataItems", &Jumps::JumpData::jumpDataItems);
}

ENGINE_TYPE(JumpValue, "JumpValue") {
    type.Base<engine::Component>()
        .Field("animalEvolution", &JumpValue::animalEvolution)
        .Field("AnimalJumpValueAdd", &JumpValue::AnimalJumpValueAdd)
        .Field("shooseMultiply", &JumpValue::shooseMultiply)
        .Field("jumpAction", &JumpValue::jumpAction)
        .Field("value", &JumpValue::value)
        .Field("maxValue", &JumpValue::maxValue)
        .Field("needAddValue", &JumpValue::needAddValue)
        .Field("isDouble1", &JumpValue::isDouble1)
        .Field("isDouble2", &JumpValue::isDouble2)
        .Method("AddValue", &JumpValue::AddValue)
        .Method("Get50PercentJumpValue", &JumpValue::Get50PercentJumpValue)
        .Method("ChangeJumpForce", &JumpValue::ChangeJumpForce);
}

ENGINE_TYPE(JumpValueUIGroup, "JumpValueUIGroup") {
    type.Base<engine::Component>()
        .Field("jumpValuePromptList", &JumpValueUIGroup::jumpValuePromptList)
        .Field("promptRoot", &JumpValueUIGroup::promptRoot)
        .Field("jumpValue", &JumpValueUIGroup::jumpValue)
        .Field("promptIndex", &JumpValueUIGroup::promptIndex)
        .Method("ShowPrompt", &JumpValueUIGroup::ShowPrompt);
}
