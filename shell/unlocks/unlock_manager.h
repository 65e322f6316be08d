#pragma once
// UnlockManager: registers the unlock progressions on its object and below it
// (inactive ones too) by name when created, and copies their levels into and
// out of a save object that implements ILockData.
//
//   struct CookSave : Unlocks::ILockData {
//       std::vector<Unlocks::UnlockSaveData> unlocks;
//       std::vector<Unlocks::UnlockSaveData>* UnlockValueSaveDatas() override { return &unlocks; }
//   };
//   UnlockManager::Instance()->Load(&save);   // every registered progression is written once
//   UnlockManager::Instance()->Save(&save);   // one record per progression, in registration order

#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/singletons/singleton_mono.h"
#include "shell/unlocks/unlock_progress.h"

namespace Unlocks {

struct UnlockSaveData {
    std::string progressName;
    int level = 0;
    bool operator==(const UnlockSaveData&) const = default;
};

// A save object that carries unlock levels. nullptr: the save has no list.
class ILockData {
  public:
    virtual ~ILockData() = default;
    virtual std::vector<UnlockSaveData>* UnlockValueSaveDatas() = 0;
};

class UnlockManager : public core::SingletonMono<UnlockManager> {
  public:
    std::map<std::string, engine::Ref<UnlockProgress>> unlockValueSaveDatas;

    void OnCreate() override;
    void RegisterUnlockValue(UnlockProgress* unlockProgress);

    // Saved levels go to their progressions; every registered one not named in
    // the save gets level 0. nullptr does nothing.
    void Load(ILockData* data);
    template <class TData>
    void Load(TData* data) {
        static_assert(std::is_base_of_v<ILockData, TData>);
        Load(static_cast<ILockData*>(data));
    }
    // Refills the data's list and returns the same object (nullptr for nullptr).
    template <class TData>
    TData* Save(TData* data) {
        static_assert(std::is_base_of_v<ILockData, TData>);
        if (!data) return nullptr;
        SaveInto(*data);
        return data;
    }
    // The progression registered under the name, or nullptr.
    UnlockProgress* Find(const std::string& name) const;
    // Names in registration order.
    const std::vector<std::string>& RegistrationOrder() const { return order_; }

  private:
    void SaveInto(ILockData& data);
    std::vector<std::string> order_;
};

}  // namespace Unlocks
