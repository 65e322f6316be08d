#pragma once
// Modifiers of a folded attribute, and the fixed attribute values of design data.

#include <string>
#include <utility>

namespace Attributes {

// The general-purpose stages a modifier can belong to. Each game declares its
// own stage enumeration (its values order the folding); this one is for
// attributes that need no game-specific stages.
enum class ModifierMultiplierType { Base = 0, Add = 1, AdditivePercent = 2 };

// Where a modifier comes from. Nothing in the attribute system reads it.
enum class ModifierSourceType { Equipment = 0, Skill = 1, Potion = 2 };

// One change to an attribute, in the group of its multiplierType:
//   addBaseValue      added to the base before any group applies;
//   additivePercents  this modifier's share of its group's percentage (0.15 is +15 %);
//   finalAddValue     added by its group after the group's percentage.
// Modifiers are told apart by identity (the object), never by their fields:
// attributes hold them through shared pointers.
template <class TValue, class TMultiplier>
class AttributeModifier {
  public:
    AttributeModifier() = default;
    AttributeModifier(std::string buffName, TValue valueType, TMultiplier multiplierType, float addBaseValue,
                      float additivePercents, float finalAddValue)
        : buffName(std::move(buffName)),
          valueType(valueType),
          multiplierType(multiplierType),
          addBaseValue(addBaseValue),
          additivePercents(additivePercents),
          finalAddValue(finalAddValue) {}

    std::string buffName;          // a label for people; no rule reads it
    TValue valueType{};            // the attribute it is meant for; no rule reads it
    TMultiplier multiplierType{};  // the group; its integer value is the group key
    float addBaseValue = 0.0f;
    float additivePercents = 0.0f;
    float finalAddValue = 0.0f;
};

// A fixed attribute value kept in design data (for example the list of
// attribute values of a tool definition).
template <class T>
struct ConstantAttribute {
    T attributeName{};
    float value = 0.0f;

    bool operator==(const ConstantAttribute&) const = default;
};

}  // namespace Attributes
