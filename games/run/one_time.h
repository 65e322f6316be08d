#pragma once
// The collected flags of a game's one-time pick-ups, saved by id, as a class
// template: `OneTimeRegistry<Derived, Data>` saves and loads
// `Data::oneTimeCollection`. Pick-ups register their record when they are
// created and release it when they go.
//
// Choices made here:
// - A record whose owner is destroyed is kept (a copy without its refresh), so
//   it is still saved.
// - Saved records that no pick-up has registered are kept and written back on
//   save; a pick-up that registers later takes its saved flag.
// - The first record of an id wins; a second one of the same id is refused.

#include <map>
#include <memory>
#include <vector>

#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "games/run/run_types.h"

namespace Runs {

template <class Derived, class Data>
class OneTimeRegistry : public core::SingletonMono<Derived>,
                        public LoadSaveSystem::ISaveable<Data>,
                        public LoadSaveSystem::ILoadable<Data> {
  public:
    std::map<int, OneTimeCollectionData*> collectionDict;
    std::vector<OneTimeCollectionData*> collectionDatas;  // registration order

    // Stores the record under its id unless the id is taken; true when stored.
    // A kept saved record of that id gives it its collected flag. The record
    // must live until Release (its owner's destruction).
    bool RegisterCollection(OneTimeCollectionData* record) {
        if (!record || collectionDict.count(record->id)) return false;
        collectionDict[record->id] = record;
        collectionDatas.push_back(record);
        for (auto it = unclaimed_.begin(); it != unclaimed_.end(); ++it)
            if (it->id == record->id) {
                record->isCollected = it->isCollected;
                unclaimed_.erase(it);
                break;
            }
        return true;
    }
    // The owner of `record` goes away: a copy (without its refresh) stays
    // registered so that the record is still saved.
    void Release(const OneTimeCollectionData* record) {
        if (!record) return;
        OneTimeCollectionData* copy = nullptr;
        for (auto& r : collectionDatas) {
            if (r != record) continue;
            if (!copy) {
                kept_.push_back(std::make_unique<OneTimeCollectionData>());
                copy = kept_.back().get();
                copy->id = record->id;
                copy->isCollected = record->isCollected;
            }
            r = copy;
        }
        for (auto& [id, r] : collectionDict)
            if (r == record) r = copy;
    }
    void Refresh() {
        for (OneTimeCollectionData* r : collectionDatas) {
            auto it = collectionDict.find(r->id);
            if (it == collectionDict.end() || !it->second) continue;
            if (it->second->RefreshAction) it->second->RefreshAction();
        }
    }
    // Saved records that no pick-up has registered (written back on save).
    const std::vector<OneTimeCollectionData>& Unclaimed() const { return unclaimed_; }

    Data Save(Data data) override {
        data.oneTimeCollection.clear();
        for (const OneTimeCollectionData* r : collectionDatas) data.oneTimeCollection.push_back(Plain(*r));
        for (const OneTimeCollectionData& r : unclaimed_) data.oneTimeCollection.push_back(Plain(r));
        return data;
    }
    void Load(const Data& data) override {
        unclaimed_.clear();
        for (const OneTimeCollectionData& saved : data.oneTimeCollection) {
            auto it = collectionDict.find(saved.id);
            if (it != collectionDict.end() && it->second) {
                it->second->isCollected = saved.isCollected;
                continue;
            }
            bool known = false;
            for (OneTimeCollectionData& u : unclaimed_)
                if (u.id == saved.id) {
                    u.isCollected = saved.isCollected;
                    known = true;
                }
            if (!known) unclaimed_.push_back(Plain(saved));
        }
        Refresh();
    }

  private:
    static OneTimeCollectionData Plain(const OneTimeCollectionData& r) {
        OneTimeCollectionData out;
        out.id = r.id;
        out.isCollected = r.isCollected;
        return out;
    }
    std::vector<std::unique_ptr<OneTimeCollectionData>> kept_;
    std::vector<OneTimeCollectionData> unclaimed_;
};

}  // namespace Runs
