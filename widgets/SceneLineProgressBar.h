#pragma once
// A line progress bar addressed by its type (LineProgressBar.h has the algorithm). A concrete bar
// derives from SceneLineProgressBar<X> with X the class itself, so that each concrete bar type has
// channels of its own, shared by every bar of that type:
//
//   class HealthBar : public SceneLineProgressBar<HealthBar> {};   // CF_REGISTER_COMPONENT(HealthBar)
//
//   HealthBar::InitializeProgress().Raise({0, 100, 100});   // every enabled HealthBar takes it
//   HealthBar::UpdateProgress().Raise({hp});
//   HealthBar::OnProgressFinished().Add(*this, &Hero::Die);  // the end, from any HealthBar
//
// A bar takes InitializeProgress and UpdateProgress while it is active and enabled (it joins them in
// its enable hook and leaves them in its disable hook); a bar that is disabled when a record is
// raised misses it. The channels live for the whole process; a handler tied to its listener goes
// with it. Log lines: "Initialized X with Values (click for full details)" with the details, and
// "Finish was triggered in X with CurrentProgress() == 0" (a decreasing bar) or "... == 1".

#include "platform/core/Channel.h"
#include "platform/core/Log.h"
#include "widgets/LineProgressBar.h"
#include "widgets/SceneProgressBar.h"

namespace cf {

template <class T>
class SceneLineProgressBar : public LineProgressBar, public SceneProgressBar<T> {
public:
    static Notification<InitialData<T>>& InitializeProgress() {
        return Channel<SceneLineProgressBar, InitialData<T>>::Get();
    }
    static Notification<UpdateData<T>>& UpdateProgress() {
        return Channel<SceneLineProgressBar, UpdateData<T>>::Get();
    }
    static Notification<OnFinishProgress<T>>& OnProgressFinished() {
        return Channel<SceneLineProgressBar, OnFinishProgress<T>>::Get();
    }

    OnFinishProgress<T> FinishProgress() const override { return finishProgress_; }
    void Initialize(InitialData<T> data) override {
        finishProgress_ = {};
        Begin(data.MinValue, data.MaxValue, data.CurrentValue);
    }
    void UpdateCurrentProgress(UpdateData<T> data) override { Take(data.CurrentValue); }

    static void Describe(TypeBuilder<T>& t) { DescribeLine(t); }

protected:
    void OnEnable() override {
        InitializeProgress().Add(*this, &SceneLineProgressBar::Initialize);
        UpdateProgress().Add(*this, &SceneLineProgressBar::UpdateCurrentProgress);
    }
    void OnDisable() override {
        InitializeProgress().Remove(*this, &SceneLineProgressBar::Initialize);
        UpdateProgress().Remove(*this, &SceneLineProgressBar::UpdateCurrentProgress);
    }

    std::string InitializedHead() const override {
        return "Initialized " + Registry::NameOf(typeid(T)) + " with Values (click for full details)";
    }
    void ReportFinish() override {
        Log::Info("Finish was triggered in ", Registry::NameOf(typeid(T)),
                  this->Decrease() ? " with CurrentProgress() == 0" : " with CurrentProgress() == 1");
        if (!OnProgressFinished().Empty())
            OnProgressFinished().Raise(finishProgress_);
    }

private:
    OnFinishProgress<T> finishProgress_;
};

}  // namespace cf
