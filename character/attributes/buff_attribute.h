#pragma once
// Character values changed by a chain of buffs: a base value is passed through
// every buff in turn, from the highest priority down, each buff turning the
// value it receives into a new one. One buff per priority. The value is folded
// on every read, so a buff whose own settings change shows at the next read.
//
// T is an enumeration naming the attributes. Buffs and attributes are not
// owned: their owners remove a buff before it dies and keep the attributes of a
// registry alive as long as the registry.

#include <fmt/format.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "core/tools/enum_name.h"
#include "engine/log.h"

namespace Characters {

template <class T>
class IAttribute {
public:
    virtual ~IAttribute() = default;
    virtual T AttributeName() const = 0;
    virtual float AttributeValue() const = 0;
};

template <class T>
class IBuff {
public:
    virtual ~IBuff() = default;
    // The attribute this buff belongs to.
    virtual T BuffType() const = 0;
    // The value after this buff, given the value before it.
    virtual float BuffEffect(float value) = 0;
    // The buff's place in the chain; higher runs earlier.
    virtual int Priority() const = 0;
};

template <class T>
class AttributeBase : public IAttribute<T> {
public:
    // orginalValue passed through every buff, highest priority first.
    float AttributeValue() const override {
        float v = orginalValue;
        for (const auto& [priority, buff] : buffs) v = buff->BuffEffect(v);
        return v;
    }

    // Adds the buff at its priority. A buff of another attribute is refused with a
    // logged error; a priority that is taken is refused with std::invalid_argument.
    void AddBuff(IBuff<T>* buff) {
        if (!buff) {
            engine::LogError("AttributeBase: a null buff can't be added to " +
                             Tools::EnumName(AttributeName()));
            return;
        }
        if (buff->BuffType() != AttributeName()) {
            engine::LogErrorF("Buff {} does not match attribute {}", Tools::EnumName(buff->BuffType()),
                              Tools::EnumName(AttributeName()));
            return;
        }
        const int priority = buff->Priority();
        if (buffs.find(priority) != buffs.end()) {
            throw std::invalid_argument(
                fmt::format("AttributeBase: attribute {} already has a buff at priority {}",
                            Tools::EnumName(AttributeName()), priority));
        }
        buffs.emplace(priority, buff);
    }

    // Removes whatever buff is stored at the buff's priority (not necessarily this one).
    void RemoveBuff(IBuff<T>* buff) {
        if (!buff) return;
        buffs.erase(buff->Priority());
    }

    using IAttribute<T>::AttributeName;

    float orginalValue = 0.0f;
    // Highest priority first.
    std::map<int, IBuff<T>*, std::greater<int>> buffs;

protected:
    AttributeBase() = default;
};

// A registry of a character's attributes by name, filled by the subclass.
template <class T>
class CharacterAttribute {
public:
    virtual ~CharacterAttribute() = default;

    // Forwarded to the attribute of that name; nothing happens for a name not registered.
    void AddBuff(T attributeName, IBuff<T>* buff) {
        if (AttributeBase<T>* a = Find(attributeName)) a->AddBuff(buff);
    }
    void RemoveBuff(T attributeName, IBuff<T>* buff) {
        if (AttributeBase<T>* a = Find(attributeName)) a->RemoveBuff(buff);
    }
    // The attribute's value; 0 with a logged error for a name not registered.
    float GetAttributeValue(T attributeName) const {
        if (AttributeBase<T>* a = Find(attributeName)) return a->AttributeValue();
        engine::LogErrorF("Attribute {} not found.", Tools::EnumName(attributeName));
        return 0.0f;
    }

    std::map<T, AttributeBase<T>*> attributes;

protected:
    CharacterAttribute() = default;

    // Registers the attribute under its own name, replacing one registered before.
    void RegisterAttribute(AttributeBase<T>* attribute) {
        if (attribute) attributes[attribute->AttributeName()] = attribute;
    }

private:
    AttributeBase<T>* Find(T attributeName) const {
        auto it = attributes.find(attributeName);
        return it == attributes.end() ? nullptr : it->second;
    }
};

}  // namespace Characters
