#include "platform/data/JsonFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace cf {
namespace {

// A JSON pointer segment: "~" and "/" are escaped as "~0" and "~1".
std::string EscapeSegment(const std::string& segment) {
    std::string out;
    for (char c : segment) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// The library's message without its "[json.exception.parse_error.101] " prefix.
std::string ParseErrorText(const char* what) {
    std::string text = what;
    if (!text.empty() && text[0] == '[') {
        std::size_t end = text.find("] ");
        if (end != std::string::npos)
            text.erase(0, end + 2);
    }
    if (text.rfind("parse error ", 0) == 0)
        text.erase(0, 12);
    return text;
}

}  // namespace

JsonFile::JsonFile(std::string fullPath) : fullPath_(std::move(fullPath)), displayPath_(Display(fullPath_)) {}

std::string JsonFile::Display(const std::string& fullPath) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path cwd = fs::current_path(error);
    fs::path path = fs::path(fullPath).lexically_normal();
    if (error || !path.is_absolute())
        return path.generic_string();
    fs::path relative = path.lexically_relative(cwd);
    if (relative.empty() || *relative.begin() == "..")
        return path.generic_string();
    return relative.generic_string();
}

std::string JsonFile::ReadText() const {
    if (std::filesystem::is_directory(fullPath_))
        throw LoadFailure{"cannot open " + displayPath_ + ": it is a folder", false};
    std::ifstream in(fullPath_, std::ios::binary);
    if (!in)
        throw LoadFailure{"cannot open " + displayPath_ + ": " + std::strerror(errno), false};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Json JsonFile::Parse() const {
    std::string text = ReadText();
    try {
        return Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        throw LoadFailure{displayPath_ + ": malformed JSON " + ParseErrorText(e.what())};
    }
}

Json JsonFile::ParseText(const std::string& text) {
    try {
        return Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        Fail("malformed JSON " + ParseErrorText(e.what()));
    }
}

std::string JsonFile::Where() const {
    std::string pointer;
    for (const std::string& segment : path_) {
        pointer += '/';
        pointer += EscapeSegment(segment);
    }
    return displayPath_ + ": " + (pointer.empty() ? "/" : pointer);
}

void JsonFile::Fail(const std::string& message) {
    throw LoadFailure{Where() + ": " + message};
}

void JsonFile::DeferObject(const std::string&, std::function<void(Object&)>) {
    Fail("this file holds no objects to refer to");
}

Template JsonFile::LoadTemplate(const std::string&) {
    Fail("this file cannot refer to templates");
}

std::shared_ptr<Asset> JsonFile::LoadAsset(const std::string&, std::type_index) {
    Fail("this file cannot refer to assets");
}

void JsonFile::ExpectObject(const Json& json) {
    if (!json.is_object())
        Fail(std::string("expected an object, got ") + json.type_name());
}

void JsonFile::CheckKeys(const Json& json, std::initializer_list<std::string_view> allowed,
                         std::string_view what) {
    for (const auto& [key, value] : json.items()) {
        bool known = false;
        for (std::string_view name : allowed) known = known || key == name;
        if (known)
            continue;
        std::string names;
        for (std::string_view name : allowed) names += (names.empty() ? "" : ", ") + std::string(name);
        Push(key);
        Fail("unknown field '" + key + "' (" + std::string(what) + " takes " + names + ")");
    }
}

}  // namespace cf
