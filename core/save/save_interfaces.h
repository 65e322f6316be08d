#pragma once
// The three roles of the save system: a component that writes its state into a
// scene's save object (ISaveable<T>), one that takes its state from it
// (ILoadable<T>), and the scene's save manager seen without its save type (ISave).

namespace LoadSaveSystem {

template <class T>
class ISaveable {
public:
    virtual ~ISaveable() = default;
    // Writes this component's state into `data` and returns the object to pass
    // on (normally `data` itself).
    virtual T Save(T data) = 0;
};

template <class T>
class ILoadable {
public:
    virtual ~ILoadable() = default;
    virtual void Load(const T& data) = 0;
};

class ISave {
public:
    virtual ~ISave() = default;
    virtual void Save() = 0;
};

}  // namespace LoadSaveSystem
