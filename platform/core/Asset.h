#pragma once
// The base of the shared data assets loaded from files.

#include <string>

namespace cf {

class LoadContext;
template <class T>
class TypeBuilder;  // Registry.h: the field table a type's Describe fills

// A shared data asset loaded from a file (materials, tuning assets, pools). Assets of one path are
// loaded once and shared by everything that refers to them.
class Asset {
public:
    virtual ~Asset() = default;
    // Called by the loader once every field of the file has been read, to check the fields against
    // each other or to read what they name; a fault is reported with ctx.Fail (which ends the load).
    virtual void OnLoaded(LoadContext& /*ctx*/) {}
    const std::string& AssetPath() const { return assetPath_; }
    void SetAssetPath(std::string path) { assetPath_ = std::move(path); }

private:
    std::string assetPath_;
};

}  // namespace cf
