#pragma once
// Data assets: design data (prices, odds, tables, event channels) kept in JSON
// files under content/ and shared by every scene that refers to them. A data
// asset file is {"type": "<registered type>", "fields": {...}}; the world loads
// each path once and hands the same instance to every reference.

#include <memory>
#include <string>

#include "engine/object.h"

namespace engine {

class Asset : public Object {
public:
    // Path relative to the content folder ("assets/slide/tools.json"); empty
    // for assets written inline in a scene.
    const std::string& AssetPath() const { return assetPath_; }
    // Called once after the fields are set.
    virtual void OnLoaded() {}

private:
    friend class World;
    std::string assetPath_;
};

template <class T>
using AssetRef = std::shared_ptr<T>;

// A reusable object tree (a JSON file under content/templates/), instantiated
// with World::Instantiate.
struct TemplateRef {
    std::string path;
    bool Empty() const { return path.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

}  // namespace engine
