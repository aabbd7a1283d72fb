// The chainfall executable: plays a scene in a window, or headless with a fixed frame time and
// scripted input (see CommandLine::Usage).

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/LevelBot.h"
#include "app/LevelChecker.h"
#include "app/LevelProof.h"
#include "app/LevelReport.h"
#include "app/ShardMaker.h"
#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/data/Assets.h"
#include "platform/physics/Physics.h"
#include "platform/run/FrameStampSink.h"

// Turns the command line into one run and returns its exit code: 2 for a bad command line, 1 for a
// session that fails to start, otherwise the chosen mode's own result. The asset root and the
// physics thread default are process-wide, so they are set before any mode runs. The modes are
// tested in a fixed order and the first one requested wins; a game session is built only when none
// of the tools was asked for.
int main(int argc, char** argv) {
    std::string error;
    cf::CommandLine options = cf::CommandLine::Parse(argc, argv, error);
    if (!error.empty()) {
        cf::PrintLine(stderr, "chainfall: " + error);
        return 2;
    }
    if (options.help) {
        std::fputs(cf::CommandLine::Usage(), stdout);
        return 0;
    }
    if (!options.assets.empty()) {
        std::error_code ignored;  // a root that cannot be made absolute stays as given; the run names it
        std::filesystem::path root = std::filesystem::absolute(options.assets, ignored);
        // Run from /home/game, "../res" becomes /home/res; the ".." is folded by text alone,
        // without following symbolic links.
        cf::Assets::SetRoot((root.empty() ? std::filesystem::path(options.assets) : root).lexically_normal().string());
    }
    // Must follow SetRoot, since it looks in the root chosen above.
    options.FindFilesIn(cf::Assets::Root());
    cf::Physics::SetDefaultThreads(options.PhysicsThreads());
    if (!options.check.empty())
        return cf::LevelChecker::Run(options.check);
    if (options.bot)
        return cf::LevelBot(options).Run();
    if (options.generate)
        return cf::LevelProof(options).Run();
    if (options.levelReport)
        return cf::LevelReport(options).Run();
    // Without a seed on the command line, seed 0 is used.
    if (!options.makeShards.empty())
        return cf::ShardMaker::Run(options.makeShards, options.pieces, options.seed.value_or(0),
                                   options.force);
    cf::GameSession session(options);
    std::shared_ptr<cf::LogSink> console = std::make_shared<cf::ConsoleSink>();
    // The stamping sink wraps the plain one and needs the session's world, so the session is built
    // first.
    if (options.logFrames)
        console = std::make_shared<cf::FrameStampSink>(session.GetWorld(), console);
    // Added before Start, so that lines logged while starting reach the console too.
    cf::Log::SinkHandle consoleHandle = cf::Log::AddSink(console);
    error = session.Start();
    if (!error.empty()) {
        cf::PrintLine(stderr, "chainfall: " + error);
        return 1;
    }
    // A screenshot request takes precedence over headless.
    if (!options.screenshot.empty())
        return session.RunScreenshot();
    return options.headless ? session.RunHeadless() : session.RunWindowed();
}
