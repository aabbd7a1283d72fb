#pragma once
// Reading one JSON data file, with errors that name the file and the JSON path of the fault:
//
//   assets/levels/a.json: /objects/2/components/0/mass: expected a number, got string
//
// A JsonFile is the LoadContext of the field codecs (registry.h) for a file that holds plain values
// only; the asset loader derives from it for files that also hold objects, templates and assets.
// The first Fail ends the read by throwing LoadFailure, so a file reports exactly one error.
// Engine code only: this header brings in the JSON library.

#include <cstddef>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Registry.h"

namespace cf {

// Why a load stopped. `located` tells whether the message already names a file and a JSON path;
// when it does not (a missing file, a cycle of files), the file that asked for the load adds its
// own location.
struct LoadFailure {
    std::string message;
    bool located = true;
};

class JsonFile : public LoadContext {
public:
    // `fullPath` is a path in the file system.
    explicit JsonFile(std::string fullPath);

    const std::string& FullPath() const { return fullPath_; }
    // The path shown in messages: relative to the working directory when the file lies below it.
    // Made when first asked for: most reads show no message.
    const std::string& DisplayPath() const;
    static std::string Display(const std::string& fullPath);
    // Whether something is at a path of the file system; a name the system refuses (one over 255
    // bytes, an empty one) holds nothing, and the read that follows names the fault.
    static bool Exists(const std::string& fullPath);

    // The largest file that ReadText reads.
    static constexpr std::size_t kMaxBytes = std::size_t{16} << 20;

    // Reads and parses the whole file; // and /* */ comments are allowed. A missing file throws an
    // unlocated failure, malformed JSON a located one (with line and column). Nesting deeper than
    // 100 levels, more than a million values, a key given twice in one object and a number beyond
    // the range of a double fail at their JSON path.
    Json Parse();
    // The whole file as text. A missing file, a folder, a file that is not a regular one (a device,
    // a pipe) and one over kMaxBytes throw an unlocated failure.
    std::string ReadText() const;
    // Parses `text`, a part of the file, as Parse does; failures name the current JSON path.
    Json ParseText(const std::string& text);

    // "file: /json/path", the location of the value being read.
    std::string Where() const;

    [[noreturn]] void Fail(const std::string& message) final;
    void Push(std::string segment) override { path_.push_back(std::move(segment)); }
    void Pop() override { path_.pop_back(); }
    // A plain data file holds no objects, templates or assets: these fail.
    void DeferObject(const std::string& path, std::function<void(Object&)> assign) override;
    Template LoadTemplate(const std::string& assetPath) override;
    std::shared_ptr<Asset> LoadAsset(const std::string& nameOrPath, std::type_index type) override;

    // Fails unless `json` is an object.
    void ExpectObject(const Json& json);
    // Fails at the first key of `json` that is not in `allowed`; `what` names the object kind.
    void CheckKeys(const Json& json, std::initializer_list<std::string_view> allowed, std::string_view what);
    // Reads `object[key]` into `out` when the key is present; true when it was.
    template <class T>
    bool Read(const Json& object, const char* key, T& out) {
        auto it = object.find(key);
        if (it == object.end())
            return false;
        Push(key);
        FieldCodec<T>::Read(out, *it, *this);
        Pop();
        return true;
    }
    // Read, then fails unless every number of the value lies in `range`.
    template <class T>
    bool ReadInRange(const Json& object, const char* key, T& out, Range range) {
        if (!Read(object, key, out))
            return false;
        Push(key);
        CheckRange(object[key], range, *this);
        Pop();
        return true;
    }

protected:
    std::vector<std::string> path_;  // JSON path segments of the value being read

private:
    std::string fullPath_;
    mutable std::string displayPath_;
};

}  // namespace cf
