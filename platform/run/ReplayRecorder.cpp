/*
 * Turns a running world into lines of text, all of which go through Write to one open file. Start
 * opens the file and puts the header down; after that, lines come from the callback installed in
 * the world's Input and from BeginFrame, until Finish adds the end line and closes. The first
 * failure is kept in error_ and makes Write and Flush do nothing from then on. The callback holds
 * a pointer to the recorder, so both Finish and the destructor take it out of Input.
 */
#include "platform/run/ReplayRecorder.h"

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/run/HeadlessReport.h"

namespace cf {
namespace {

// Lines keep their keys in the order written, so that a replay reads as its format shows it.
using Line = nlohmann::ordered_json;

Line ScreenJson(Vec2 screen) {
    return Line::array({screen.x, screen.y});
}

Line HeaderJson(const ReplayHeader& header) {
    Line json = {{"replay", ReplayHeader::kVersion},
                 {"scene", header.scene},
                 {"seed", header.seed},
                 {"frameTime", header.frameTime},
                 {"screen", ScreenJson(header.screen)}};
    if (header.build != ReplayHeader::kDefaultBuild)
        json["build"] = header.build;
    // Set to an object first, so that a run without preferences writes {} and not null.
    json["prefs"] = Line::object();
    for (const auto& [key, value] : header.prefs) json["prefs"][key] = value;
    return json;
}

}  // namespace

std::unique_ptr<ReplayRecorder> ReplayRecorder::Start(const std::string& path, const ReplayHeader& header,
                                                      World& world, std::string& error) {
    CFile file(std::fopen(path.c_str(), "w"));
    if (!file) {
        error = "cannot write the replay " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    auto recorder =
        std::make_unique<ReplayRecorder>(PassKey<ReplayRecorder>(), path, std::move(file), header, world);
    recorder->Write(HeaderJson(header).dump());
    // The header may still sit in the stdio buffer; flushing brings a failed write to light while
    // Start can still return it.
    recorder->Flush();
    if (!recorder->error_.empty()) {
        error = recorder->error_;
        return nullptr;
    }
    return recorder;
}

ReplayRecorder::ReplayRecorder(PassKey<ReplayRecorder>, std::string path, CFile file,
                               const ReplayHeader& header, World& world)
    : path_(std::move(path)),
      file_(std::move(file)),
      world_(world),
      frameTime_(header.frameTime),
      screen_(header.screen) {
    world_.Get<Input>().SetRecorder([this](const InputEvent& event) {
        Write(InputScript::EntryLine({world_.FrameCount(), event}));
    });
}

ReplayRecorder::~ReplayRecorder() {
    // Input may be gone by now, but the world may not: world_ is a reference and must outlive the
    // recorder.
    if (Input* input = world_.TryGet<Input>())
        input->SetRecorder({});
}

void ReplayRecorder::BeginFrame(float dt) {
    Flush();
    // The coming frame is not counted yet: with 12 frames run, the lines below carry frame 13.
    const std::uint64_t frame = world_.FrameCount() + 1;
    // Compared exactly, so that even the smallest difference gets its own line.
    if (dt != frameTime_)
        Write(Line({{"frame", frame}, {"dt", dt}}).dump());
    Vec2 screen = world_.Get<Input>().ScreenSize();
    if (screen.x != screen_.x || screen.y != screen_.y) {
        Write(Line({{"frame", frame}, {"screen", ScreenJson(screen)}}).dump());
        // Remembered so that a new size is written once and holds until the next change.
        screen_ = screen;
    }
}

std::string ReplayRecorder::Finish() {
    // Unhooked before the end line is written, so that no event can land after it.
    if (Input* input = world_.TryGet<Input>())
        input->SetRecorder({});
    Write(Line({{"end", world_.FrameCount()},
                {"stateHash", HeadlessReport::Hex(HeadlessReport::StateHash(world_))},
                {"bodyHash", HeadlessReport::Hex(HeadlessReport::BodyHash(world_))}})
              .dump());
    if (file_) {
        // release() gives up ownership, so that file_ does not close the handle a second time.
        // Closing writes out what is still buffered, so its result counts too, but an earlier
        // error is kept.
        if (std::fclose(file_.release()) != 0 && error_.empty())
            error_ = "cannot write the replay " + path_ + ": " + std::strerror(errno);
    }
    return error_;
}

void ReplayRecorder::Write(const std::string& line) {
    if (!file_ || !error_.empty())
        return;
    if (std::fputs(line.c_str(), file_.get()) < 0 || std::fputc('\n', file_.get()) == EOF) {
        error_ = "cannot write the replay " + path_ + ": " + std::strerror(errno);
        Log::Error(error_, "; recording stopped");
    }
}

void ReplayRecorder::Flush() {
    if (file_ && error_.empty() && std::fflush(file_.get()) != 0) {
        error_ = "cannot write the replay " + path_ + ": " + std::strerror(errno);
        Log::Error(error_, "; recording stopped");
    }
}

}  // namespace cf
