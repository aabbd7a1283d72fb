// The movers: each one's speed, period and axes, run on a fixture of one object per case.

#include <gtest/gtest.h>

#include <cmath>

#include "game/hazards/LineMove.h"
#include "game/hazards/SInMove.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Assets.h"

namespace cf::test {
namespace {

constexpr float kDt = 1.0f / 60;

// Every test instantiates the same template, so all the movers run side by side in one world and a
// test looks up the ones it needs by name. The asset root is global state: it is pointed at the
// fixtures here and put back afterwards.
class MoverTest : public ::testing::Test {
protected:
    MoverTest() : oldRoot(Assets::Root()) {
        Assets::SetRoot(CHAINFALL_TEST_DIR "/game/hazards/fixtures");
        // The sink is attached before the template is loaded and instantiated, so lines written
        // during either are captured too.
        sink = Log::AddSink(log);
        Loaded<Template> loaded = Assets::LoadTemplate("templates/Movers.json");
        EXPECT_TRUE(loaded) << loaded.error;
        movers = &world.Instantiate(*loaded.value.Get());
    }
    ~MoverTest() override { Assets::SetRoot(oldRoot); }

    // The name must exist in the fixture template, because the result is dereferenced unchecked.
    Object& Mover(const char* name) { return *movers->Find(name); }
    // Runs a whole number of frames, rounded to the nearest: 1 s is 60 frames and 1.01 s is 61.
    // Plain truncation could lose a frame to float error.
    void Seconds(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i) world.Frame(kDt);
    }
    static void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }
    // Compares the angle between the rotations, not their components, because q and -q are the
    // same rotation.
    static void ExpectTurned(Quat actual, Quat expected) { EXPECT_LT(Angle(actual, expected), 0.05f); }

    std::string oldRoot;
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    Log::SinkHandle sink;
    World world;
    Object* movers = nullptr;
};

TEST_F(MoverTest, ConstMoveFallsAtThreeOrAtTheOptionsCamSpeed) {
    Seconds(1);
    struct Case {
        const char* name;
        float speed;
    };
    for (Case c : {Case{"Down", 3}, Case{"DownFast", 5}}) {
        SCOPED_TRACE(c.name);
        // Both start at height 10, so one second leaves them at 7 and 5.
        ExpectNear(Mover(c.name).Position(), {0, 10 - c.speed, 0});
    }
}

TEST_F(MoverTest, ConstRotTurnsTheLocalYOrZEulerAngle) {
    Seconds(1);
    struct Case {
        const char* name;
        Vec3 angles;
    };
    for (Case c : {Case{"SpinZ", {0, 0, 90}}, Case{"SpinY", {0, 90, 0}}}) {
        SCOPED_TRACE(c.name);
        ExpectTurned(Mover(c.name).LocalRotation(), Quat::Euler(c.angles));
    }
}

TEST_F(MoverTest, LineMoveCycleTimeComesFromTheEndPointsAtStart) {
    // One frame is enough for the movers to start, which is when the cycle time is worked out.
    world.Frame(kDt);
    struct Case {
        const char* name;
        float cycle;
    };
    // The cycle is twice the distance divided by the speed: 2 * 4 / 2 = 4 for "Line". A negative
    // speed gives a negative cycle, while a zero speed or a zero distance keeps the default 5.
    for (Case c : {Case{"Line", 4}, Case{"LineStill", 5}, Case{"LineSame", 5}, Case{"LineBack", -8}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(Mover(c.name).GetComponent<LineMove>()->T, c.cycle);
    }
    Seconds(1);
    ExpectNear(Mover("LineBack").Position(), {8, 0, 0});  // a negative speed rests at p1 + 2 (p2 - p1)
    EXPECT_EQ(log->Count("LineMove on \"LineSame\" has both end points at one place; its cycle stays 5 s"),
              1);
    // A zero distance would otherwise give a cycle of 0, and a division by it could make the
    // position NaN.
    EXPECT_TRUE(IsFinite(Mover("LineSame").Position()));
}

TEST_F(MoverTest, LineMoveGoesThereAndBackAndFollowsTheCurrentEndPoints) {
    Object& line = Mover("Line");  // A (0,0,0) to B (4,0,0) at 2 units per second: a 4 s cycle
    Object& still = Mover("LineStill");
    struct Sample {
        float at;
        float lineX;
        float stillX;  // speed 0 keeps the 5 s cycle
    };
    float now = 0;
    // "LineStill" covers its 4 units in half of 5 s, so it is at 4 * 1 / 2.5 = 1.6 after 1 s. At 2
    // s and 3 s it is at 3.2, first on the way out and then on the way back.
    for (Sample s : {Sample{1, 2, 1.6f}, Sample{2, 4, 3.2f}, Sample{3, 2, 3.2f}}) {
        // The sample times are absolute, so only the difference from the last one is run.
        Seconds(s.at - now);
        now = s.at;
        SCOPED_TRACE(s.at);
        // The tolerance is wider than one frame of travel, 2 / 60 = 0.033.
        ExpectNear(line.Position(), {s.lineX, 0, 0}, 0.05f);
        ExpectNear(still.Position(), {s.stillX, 0, 0}, 0.05f);
    }
    Seconds(1.01f);  // the wrap drops the remainder: back at A exactly
    EXPECT_NEAR(line.Position().x, 0, 0.05f);
    // B now lies 8 units from A instead of 4. Half a cycle is still 2 s, so the line covers the
    // longer way in the same time, at twice the speed.
    Mover("B").SetPosition({0, 8, 0});
    Seconds(2);
    ExpectNear(line.Position(), {0, 8, 0}, 0.1f);
    EXPECT_FLOAT_EQ(line.GetComponent<LineMove>()->T, 4) << "the cycle time is not recomputed";
}

TEST_F(MoverTest, SInMoveSwingsAlongXAboutItsStartInThePlaneZZero) {
    Object& swing = Mover("Swing");
    world.Frame(kDt);
    EXPECT_EQ(swing.Position().z, 0) << "jumps to z = 0 on the first frame";
    EXPECT_GT(swing.Position().x, 1) << "starts towards +x";
    // Changes the height in mid-swing to show that the mover leaves y alone.
    swing.SetPosition({swing.Position().x, -4, 0});
    // One frame has already run, so this brings the total to 0.5 s.
    Seconds(0.5f - kDt);
    ExpectNear(swing.Position(), {11, -4, 0}, 0.02f);  // a quarter period: startX + magnitude
    EXPECT_FLOAT_EQ(swing.GetComponent<SInMove>()->startX, 1);
    // Half a period later the swing is at its other end: 1 - 10 = -9.
    Seconds(1);
    EXPECT_NEAR(swing.Position().x, -9, 0.02f);
}

TEST_F(MoverTest, MotionsWithoutAFiniteShapeAreRefusedAtLoad) {
    struct Case {
        const char* file;
        const char* error;
    };
    for (Case c :
         {Case{"templates/StillSwing.json", "StillSwing.json: /components/0/period: 0 is out of range"},
          Case{"templates/StillPlatform.json", "StillPlatform.json: /components/0/speed: 0 is out of range"},
          Case{"templates/FlatPlatform.json",
               "FlatPlatform.json: /components/0/distance: -1 is out of range"}}) {
        SCOPED_TRACE(c.file);
        Loaded<Template> loaded = Assets::LoadTemplate(c.file);
        EXPECT_FALSE(loaded);
        // Only the end of the path and the reason are matched, so the error may begin with a
        // longer path.
        EXPECT_NE(loaded.error.find(c.error), std::string::npos) << loaded.error;
    }
}

// Signed values whose effect is defined load: a pad that throws down, a line mover going backwards,
// a pane that any hit breaks and whose pieces fly inwards, an explosive that pulls.
TEST_F(MoverTest, SignedValuesWithADefinedEffectLoad) {
    Loaded<Template> loaded = Assets::LoadTemplate("templates/Signed.json");
    EXPECT_TRUE(loaded) << loaded.error;
}

TEST_F(MoverTest, RotateScriptTurnsAFixedAnglePerPhysicsStep) {
    Object& turn = Mover("Turn");
    struct Case {
        float step;
        float turnedInOneSecond;  // -2 degrees a step
    };
    // The turn depends on the number of steps, not on time: 50 steps of -2 degrees make -100, and
    // 100 steps make -200.
    for (Case c : {Case{0.02f, -100}, Case{0.01f, -200}}) {
        SCOPED_TRACE(c.step);
        world.SetFixedStep(c.step);
        // Each case starts again from a yaw of 10, which also shows that the turn adds to the
        // existing rotation.
        turn.SetRotation(Quat::Euler({0, 10, 0}));
        for (int frame = 0; frame < static_cast<int>(std::lround(1 / c.step)); ++frame)
            world.Frame(c.step);  // one physics step a frame
        ExpectTurned(turn.Rotation(), Quat::Euler({0, 10 + c.turnedInOneSecond, 0}));
    }
}

TEST_F(MoverTest, SimpleRotReplacesTheRotationWithAYawSwingByGameTime) {
    Object& yaw = Mover("Yaw");
    for (float until : {0.5f, 1.6f, 4.0f}) {
        // Measuring from the world's own clock keeps the rounding to whole frames from adding up
        // over the samples.
        Seconds(until - static_cast<float>(world.GameTime()));
        SCOPED_TRACE(until);
        const float g = static_cast<float>(world.GameTime());
        // The times cover the rise, a point near the peak and the negative side: about 12 degrees
        // at 0.5 s, 25 at 1.6 s and -19 at 4 s.
        ExpectTurned(yaw.Rotation(), Quat::AngleAxis(25 * std::sin(g), Vec3::Up()));
    }
}

}  // namespace
}  // namespace cf::test
