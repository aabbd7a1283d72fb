/*
 * Checks four small view components, each against the platform object it controls: an arc
 * indicator turning a pin from a slider, a setter writing a slider with a sign, a camera fit by
 * screen shape, and a pair of labels switched at start. Most tests build their objects in the
 * fixture's world, change an input, run a frame of 0.02 s and read the result. The slider setter
 * is read back without a frame, and so is the first camera fit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kit/panels/DirectionalIndicator_Arc.h"
#include "kit/panels/DirectionalIndicator_Slider.h"
#include "kit/panels/ResolutionHandler.h"
#include "kit/panels/TextControl.h"
#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Slider.h"

namespace cf {
namespace {

class ViewUtilitiesTest : public ::testing::Test {
protected:
    // Call it once per test: PinAngle looks the pin up by name, and a second call would add
    // another "Pin". A smoothStep of 0 makes the arc reach its angle within one frame.
    DirectionalIndicator_Arc& Arc(float smoothStep) {
        Object& bar = world.CreateObject("Bar");
        slider = &bar.AddComponent<Slider>();
        slider->SetMinValue(-10);
        slider->SetMaxValue(10);
        Object& pin = world.CreateObject("Pin");
        return world.CreateObject("Arc").AddComponentWith<DirectionalIndicator_Arc>(
            [&](DirectionalIndicator_Arc& a) {
                a.rollBar = slider;
                a.pinContainer = &pin;
                a.step = 90;
                a.smoothStep = smoothStep;
            });
    }
    float PinAngle() const { return world.Find("Pin")->LocalEulerAngles().z; }

    World world;
    Slider* slider = nullptr;
};

TEST_F(ViewUtilitiesTest, ArcAngleFollowsTheSliderValueOverItsMaximum) {
    DirectionalIndicator_Arc& arc = Arc(0);
    struct Case {
        float value;
        float angle;
    };
    // Through the slider, values outside its range read clamped.
    for (Case c : {Case{5, 45}, Case{-10, -90}, Case{10, 90}, Case{0, 0}, Case{15, 90}, Case{-25, -90}}) {
        SCOPED_TRACE(c.value);
        slider->SetValue(c.value);
        world.Frame(0.02f);
        EXPECT_FLOAT_EQ(arc.resultRotation.z, c.angle);
        // Angles are compared modulo a full turn, since an Euler angle may read 270 where -90 is
        // expected: 270 - (-90) = 360, whose remainder is 0.
        EXPECT_NEAR(std::remainder(PinAngle() - c.angle, 360.0f), 0, 1e-3f) << "the needle turned to it";
        EXPECT_EQ(arc.resultRotation.x, 0);
        EXPECT_EQ(arc.resultRotation.y, 0);
    }
    // Called directly, an amount beyond the maximum turns on past the step.
    arc.RotateArrow(15);
    // 15 / 10 * 90 = 135. The direct call skips the slider, which would have clamped 15 to 10.
    EXPECT_FLOAT_EQ(arc.resultRotation.z, 135);
    slider->SetMinValue(0);
    slider->SetMaxValue(0);
    // With a maximum of 0 there is nothing to divide by, so the expected angle is 0 and not the
    // 135 left from the call before.
    arc.RotateArrow(3);
    EXPECT_EQ(arc.resultRotation.z, 0) << "a slider without a range gives no angle";
}

TEST_F(ViewUtilitiesTest, SmoothedArcApproachesAJumpByAFractionPerFrame) {
    DirectionalIndicator_Arc& arc = Arc(5);  // 5 per second over a 0.02 s physics step: 0.1 per frame
    slider->SetValue(10);
    float expected = 0;
    for (int frame = 0; frame < 4; ++frame) {
        world.Frame(0.02f);
        // Each frame closes a tenth of the gap that is left: 1, 1.9, 2.71, 3.439. The angle
        // follows the smoothed amount, so after the first frame it is 1 / 10 * 90 = 9.
        expected += (10 - expected) * 0.1f;
        EXPECT_NEAR(arc.smoothedAmount, expected, 1e-4f) << frame;
        EXPECT_NEAR(arc.resultRotation.z, expected / 10 * 90, 1e-3f);
    }
}

TEST_F(ViewUtilitiesTest, SliderSetterFlipsItsSign) {
    Object& object = world.CreateObject("Setter");
    Slider& s = object.AddComponent<Slider>();
    // The range is symmetric so that 3 and -3 both fit without clamping.
    s.SetMinValue(-10);
    s.SetMaxValue(10);
    DirectionalIndicator_Slider& setter = object.AddComponent<DirectionalIndicator_Slider>();
    setter.SetValue(3);
    EXPECT_EQ(s.Value(), -3);
    setter.ChangeDirection();
    setter.SetValue(3);
    EXPECT_EQ(s.Value(), 3);
}

TEST_F(ViewUtilitiesTest, FieldOfViewFitsTwoTallShapesOnly) {
    struct Case {
        float width, height, fov;
    };
    // The bands are narrow. 1080 x 1920 has a ratio of 0.5625 and gets 60, yet 1000 x 1800 at
    // 0.556 keeps the camera's 42. 1080 x 2340 at 0.4615 gets 75, yet 1000 x 2200 at 0.4545 keeps
    // 42.
    for (Case c : {Case{1080, 1920, 60}, Case{1440, 2560, 60}, Case{540, 960, 60}, Case{1080, 2340, 75},
                   Case{1080, 2400, 42}, Case{1080, 2160, 42}, Case{1920, 1080, 42}, Case{1000, 1700, 42},
                   Case{1000, 1800, 42}, Case{1000, 2100, 42}, Case{1000, 2200, 42}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        World scene;
        scene.Get<Input>().SetScreenSize({c.width, c.height});
        Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();
        camera.fieldOfView = 42;
        // No frame follows, so the fit happens while the handler is being added. The camera and
        // its 42 must be in place by then.
        scene.CreateObject("Fit").AddComponent<ResolutionHandler>();
        EXPECT_EQ(camera.fieldOfView, c.fov);
    }
}

TEST_F(ViewUtilitiesTest, FieldOfViewFitsAgainWhenTheScreenChangesShape) {
    Camera& camera = world.CreateObject("Camera").AddComponent<Camera>();
    camera.fieldOfView = 42;
    world.CreateObject("Fit").AddComponent<ResolutionHandler>();
    EXPECT_EQ(camera.fieldOfView, 60) << "540 x 960 at first";
    // A shape that fits neither band gives the authored value back, whichever band came before.
    struct Step {
        float width, height, fov;
    };
    // The order matters: 42 is expected once after 75 and once after 60, so the handler has to
    // remember the value from before its first fit. The second step changes the size but not the
    // shape.
    for (Step s : {Step{540, 1170, 75}, Step{1080, 2340, 75}, Step{1080, 2160, 42}, Step{1080, 1920, 60},
                   Step{1920, 1080, 42}, Step{1080, 2340, 75}, Step{1080, 2400, 42}}) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        world.Get<Input>().SetScreenSize({s.width, s.height});
        world.Frame(0.02f);
        EXPECT_EQ(camera.fieldOfView, s.fov);
    }
}

TEST_F(ViewUtilitiesTest, LabelSwitchShowsThePlayModeLabelAtStart) {
    Object& editor = world.CreateObject("Editor");
    Object& play = world.CreateObject("Play");
    // Starts off so that both labels have to change in the first frame.
    play.SetActive(false);
    world.CreateObject("Switch").AddComponentWith<TextControl>([&](TextControl& t) {
        t.editorText = &editor;
        t.playModeText = &play;
    });
    EXPECT_TRUE(editor.ActiveSelf()) << "nothing changes before the start";
    world.Frame(0.02f);
    EXPECT_FALSE(editor.ActiveSelf());
    EXPECT_TRUE(play.ActiveSelf());
}

}  // namespace
}  // namespace cf
