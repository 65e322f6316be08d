#pragma once
// AttributeValue: a gameplay number folded from the modifiers applied to it.
//
// The value is never stored: every read of Value() folds the modifiers anew.
//   1. v = the sum of every modifier's addBaseValue;
//   2. for each group, in ascending key order (the integer value of the
//      modifier's multiplierType): v = sum(finalAddValue) + v * (1 + sum(additivePercents));
//   3. a negative v reads as 0 unless allowNegative.
// So a group's percentage scales everything folded before it, earlier groups'
// final adds included, and nothing folded after it. All arithmetic is in
// floats; sums run group by group in key order, and within a group in the
// order its modifiers were added.
//
// Every successful AddBuff and RemoveBuff raises onValueChanged with the new
// value. A listener that throws stops the remaining ones and the error reaches
// the caller, after the modifier was added or removed.
//
// Concrete attributes derive from this, answer attributeName() and register
// allowNegative with the type registry so scenes can set it.

#include <algorithm>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/attributes/attribute_modifier.h"
#include "core/events/multicast.h"
#include "engine/component.h"

namespace Attributes {

template <class TValue, class TMultiplier>
class AttributeValue : public engine::Component {
  public:
    using Modifier = AttributeModifier<TValue, TMultiplier>;
    using ModifierPtr = std::shared_ptr<Modifier>;

    // Which attribute this component is.
    virtual TValue attributeName() const = 0;

    float Value() const {
        float v = 0.0f;
        for (const auto& [key, group] : buffs)
            for (const ModifierPtr& m : group) v += m->addBaseValue;
        for (const auto& [key, group] : buffs) {
            float percents = 0.0f;
            float finalAdd = 0.0f;
            for (const ModifierPtr& m : group) {
                percents += m->additivePercents;
                finalAdd += m->finalAddValue;
            }
            v = finalAdd + v * (1.0f + percents);
        }
        if (!allowNegative && v < 0.0f) return 0.0f;
        return v;
    }

    // Appends the modifier to its group (the same modifier added twice counts
    // twice). A null modifier is ignored.
    void AddBuff(const ModifierPtr& buff) {
        if (!buff) return;
        buffs[KeyOf(*buff)].push_back(buff);
        onValueChanged.Invoke(Value());
    }

    // Removes the first occurrence of that very modifier: looked for in the
    // group of its current multiplierType, then, should it have changed since
    // it was added, in every group in key order. False (and nothing raised)
    // when it is in no group, or null.
    bool RemoveBuff(const ModifierPtr& buff) {
        if (!buff) return false;
        auto group = buffs.find(KeyOf(*buff));
        if (group == buffs.end() || !EraseFirst(group, buff)) {
            bool found = false;
            for (auto it = buffs.begin(); it != buffs.end(); ++it) {
                if (EraseFirst(it, buff)) {  // may have dropped *it: leave at once
                    found = true;
                    break;
                }
            }
            if (!found) return false;
        }
        onValueChanged.Invoke(Value());
        return true;
    }

    // Group key -> that group's modifiers in the order added. A group exists
    // only while it holds a modifier.
    std::map<int, std::vector<ModifierPtr>> buffs;
    // Set per scene: when false a negative result reads as 0.
    bool allowNegative = false;
    // Raised with the new value after every change.
    events::Multicast<void(float)> onValueChanged;

  private:
    static int KeyOf(const Modifier& m) { return static_cast<int>(m.multiplierType); }

    // Erases the first occurrence of buff from the group, dropping the group
    // when it empties (the iterator is then invalid). True when it was there.
    bool EraseFirst(typename std::map<int, std::vector<ModifierPtr>>::iterator group,
                    const ModifierPtr& buff) {
        auto& list = group->second;
        auto it = std::find(list.begin(), list.end(), buff);
        if (it == list.end()) return false;
        list.erase(it);
        if (list.empty()) buffs.erase(group);
        return true;
    }
};

}  // namespace Attributes
