/*
 * Turns the text of a data file into a Json tree, or throws a LoadFailure that says where the
 * fault lies. Parse gets the bytes from ReadText and gives them to the library's event parser,
 * which drives a TreeReader; ParseText does the same for text already in memory. The reader adds
 * its own position in the tree to the file's path_ through Push, then calls Fail, so its refusals
 * read like those of the field codecs. Pushes and pops on path_ must balance during a read, but a
 * throw leaves the segments in place.
 */
#include "platform/data/JsonFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace cf {
namespace {

// A JSON pointer segment: "~" and "/" are escaped as "~0" and "~1".
std::string EscapeSegment(const std::string& segment) {
    // One pass over the input, so the "~" of an escape just written is not escaped again: "a/b~c"
    // gives "a~1b~0c".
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

// Builds the tree of one JSON text from the parser's events, refusing what no data file should hold:
// nesting deeper than kMaxDepth, more than kMaxValues values, a key twice in one object, a number
// beyond the range of a double. The parser keeps its own stack, so deep input recurses nowhere.
class TreeReader {
public:
    using Number = Json::number_float_t;

    explicit TreeReader(JsonFile& file) : file_(file) {}

    // Moves the tree out, so it is good for one call, after sax_parse has returned true.
    Json Take() { return std::move(root_); }
    // The syntax error the parser reported, empty when it reported none.
    const std::string& SyntaxError() const { return syntaxError_; }

    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(Json::number_integer_t value) { return Put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Put(value); }
    bool number_float(Number value, const std::string&) { return Put(value); }
    bool string(std::string& value) { return Put(std::move(value)); }
    bool binary(Json::binary_t& value) { return Put(Json::binary(std::move(value))); }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(std::string& name) {
        Level& level = open_.back();
        // Earlier keys are already in the container, because their values were placed before this
        // event. The key is stored before Fail so that the reported path ends in the repeated key.
        if (level.container->contains(name)) {
            level.key = name;
            Fail("the key '" + name + "' appears twice in this object");
        }
        level.key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& error) {
        // An input such as 1e999 arrives here as an error, not through number_float. Fail throws,
        // so this case is reported with a JSON path instead of as a syntax error.
        if (error.id == 406)  // out_of_range: a number overflow
            Fail(token + " is beyond the range of a number");
        syntaxError_ = ParseErrorText(error.what());
        return false;
    }

private:
    struct Level {
        // Points into root_ or into the parent container. It stays valid because a parent gains no
        // element while a child is open: only the innermost container grows.
        Json* container;
        std::string key;  // in an object, the key of the value being read
    };

    static constexpr std::size_t kMaxDepth = 100;
    static constexpr std::size_t kMaxValues = 1'000'000;

    Json* Place(Json&& value) {
        // Containers count as values, keys do not. The check comes before the value is stored, so
        // Fail still sees the list size that gives this value's index.
        if (++values_ > kMaxValues)
            Fail("more than " + std::to_string(kMaxValues) + " values in one file");
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Level& level = open_.back();
        if (level.container->is_array()) {
            level.container->push_back(std::move(value));
            return &level.container->back();
        }
        Json& slot = (*level.container)[level.key];
        slot = std::move(value);
        return &slot;
    }

    bool Put(Json&& value) {
        Place(std::move(value));
        return true;
    }

    bool Open(Json&& container) {
        // With 100 containers open another one is refused, while plain values may still go into
        // the hundredth.
        if (open_.size() >= kMaxDepth)
            Fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
        // Place runs before the push, so open_.back() is still the parent when the new container
        // is stored in it.
        open_.push_back({Place(std::move(container)), {}});
        return true;
    }

    bool Close() {
        open_.pop_back();
        return true;
    }

    // Fails at the JSON path of the value being read.
    [[noreturn]] void Fail(const std::string& message) {
        for (std::size_t i = 0; i < open_.size(); ++i) {
            const Level& level = open_[i];
            if (level.container->is_object()) {
                file_.Push(level.key);
                continue;
            }
            // Inner containers are already in their list; the innermost list's next value is not.
            std::size_t size = level.container->size();
            // For {"objects": [{}, {"mass": 1e999}]} the list holds 2 items and is not innermost,
            // so its segment is 1 and the path /objects/1/mass. In [5, 6, 1e999] the list is
            // innermost with 2 items stored, so the faulty value is at 2.
            file_.Push(std::to_string(i + 1 < open_.size() && size > 0 ? size - 1 : size));
        }
        file_.Fail(message);
    }

    JsonFile& file_;
    Json root_;
    std::vector<Level> open_;
    std::size_t values_ = 0;
    std::string syntaxError_;
};

}  // namespace

JsonFile::JsonFile(std::string fullPath) : fullPath_(std::move(fullPath)) {}

const std::string& JsonFile::DisplayPath() const {
    if (displayPath_.empty())
        displayPath_ = Display(fullPath_);
    return displayPath_;
}

std::string JsonFile::Display(const std::string& fullPath) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path cwd = fs::current_path(error);
    // Works on the text of the path and follows no links. With /game as working directory,
    // /game/x/../a.json shows as a.json, while /other/a.json stays absolute.
    fs::path path = fs::path(fullPath).lexically_normal();
    if (error || !path.is_absolute())
        return path.generic_string();
    fs::path relative = path.lexically_relative(cwd);
    if (relative.empty() || *relative.begin() == "..")
        return path.generic_string();
    return relative.generic_string();
}

bool JsonFile::Exists(const std::string& fullPath) {
    std::error_code error;
    return std::filesystem::exists(fullPath, error);
}

std::string JsonFile::ReadText() const {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::file_status status = fs::status(fullPath_, error);
    // A missing file passes through here so that the open below reports it. The type checks come
    // before the open because opening a pipe with no writer would block.
    if (error && error != std::errc::no_such_file_or_directory)
        throw LoadFailure{"cannot open " + DisplayPath() + ": " + error.message(), false};
    if (fs::is_directory(status))
        throw LoadFailure{"cannot open " + DisplayPath() + ": it is a folder", false};
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw LoadFailure{"cannot open " + DisplayPath() + ": not a regular file", false};
    std::ifstream in(fullPath_, std::ios::binary);
    if (!in)
        throw LoadFailure{"cannot open " + DisplayPath() + ": " + std::strerror(errno), false};
    std::string text;
    char chunk[1 << 16];
    // The last, short chunk sets the stream's fail state, so gcount decides, not the stream.
    // Reading stops at most one chunk past the limit, and a file of exactly kMaxBytes is accepted.
    while (text.size() <= kMaxBytes && in.read(chunk, sizeof chunk).gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxBytes)
        throw LoadFailure{DisplayPath() + ": larger than " + std::to_string(kMaxBytes >> 20) + " MiB", false};
    return text;
}

Json JsonFile::Parse() {
    std::string text = ReadText();
    // An earlier read that failed leaves its segments behind; they would prefix the paths of this
    // one.
    path_.clear();
    TreeReader reader(*this);
    if (!Json::sax_parse(text, &reader, Json::input_format_t::json, true, /*ignore_comments=*/true))
        throw LoadFailure{DisplayPath() + ": malformed JSON " + reader.SyntaxError()};
    return reader.Take();
}

Json JsonFile::ParseText(const std::string& text) {
    TreeReader reader(*this);
    // path_ is kept here, so faults inside the text are reported below the place where the caller
    // stands.
    if (!Json::sax_parse(text, &reader, Json::input_format_t::json, true, /*ignore_comments=*/true))
        Fail("malformed JSON " + reader.SyntaxError());
    return reader.Take();
}

std::string JsonFile::Where() const {
    std::string pointer;
    for (const std::string& segment : path_) {
        pointer += '/';
        pointer += EscapeSegment(segment);
    }
    return DisplayPath() + ": " + (pointer.empty() ? "/" : pointer);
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
        // No Pop is needed, as Fail throws; the push makes the path end at the unknown key itself.
        Push(key);
        Fail("unknown field '" + key + "' (" + std::string(what) + " takes " + names + ")");
    }
}

}  // namespace cf
