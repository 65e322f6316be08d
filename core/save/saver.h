#pragma once
// Saver<T> and Loader<T>: the save and load participants below a list of scene
// objects, gathered once (inactive ones included, each object first, then its
// children depth-first). An object listed twice, or with one of its ancestors,
// takes part twice.

#include <vector>

#include "core/save/save_interfaces.h"
#include "engine/entity.h"
#include "engine/object.h"

namespace LoadSaveSystem {

namespace detail {
template <class I>
std::vector<engine::Ref<I>> Gather(const std::vector<engine::Ref<engine::Entity>>& roots) {
    std::vector<engine::Ref<I>> out;
    for (const auto& root : roots) {
        engine::Entity* e = root.Get();
        if (!e) continue;
        for (I* c : e->GetComponentsInChildren<I>(true)) out.emplace_back(c);
    }
    return out;
}
}  // namespace detail

template <class T>
class Saver {
public:
    std::vector<engine::Ref<engine::Entity>> needSaveList;
    std::vector<engine::Ref<ISaveable<T>>> saveables;

    void Init(const std::vector<engine::Ref<engine::Entity>>& list) {
        needSaveList = list;
        saveables = detail::Gather<ISaveable<T>>(list);
    }

    // A fresh T passed through every saveable in list order. Components destroyed
    // since they were gathered are left out.
    T SaveAll() {
        T data{};
        for (auto& ref : saveables)
            if (ISaveable<T>* s = ref.Get()) data = s->Save(std::move(data));
        return data;
    }
};

template <class T>
class Loader {
public:
    std::vector<engine::Ref<engine::Entity>> needLoadList;
    std::vector<engine::Ref<ILoadable<T>>> loadables;

    void Init(const std::vector<engine::Ref<engine::Entity>>& list) {
        needLoadList = list;
        loadables = detail::Gather<ILoadable<T>>(list);
    }

    // Load(data) on every loadable in list order; a failure stops the rest.
    void LoadAll(const T& data) {
        for (auto& ref : loadables)
            if (ILoadable<T>* l = ref.Get()) l->Load(data);
    }
};

}  // namespace LoadSaveSystem
