#pragma once
// A stage progress bar addressed by its type (StageProgressBar.h has the algorithm). As for the line
// bar, a concrete bar derives from SceneStageProgressBar<X> with X the class itself, and each
// concrete type has its own channels, separate from the line bar's even for the same X:
//
//   class LevelStages : public SceneStageProgressBar<LevelStages> {};
//
//   LevelStages::InitializeProgress().Raise({0, 5, 0});     // five points, the first current
//   LevelStages::UpdateProgress().Raise({stage});
//   LevelStages::OnProgressFinished().Add(*this, &Level::Won);
//
// A bar takes the records while it is active and enabled. Log lines: "Initialized X with Values
// (click for full details)" with the details, and "Finish was triggered in X with CurrentProgress()
// <= 0" (a decreasing bar) or "... >= 1".

#include "platform/core/Channel.h"
#include "widgets/SceneProgressBar.h"
#include "widgets/StageProgressBar.h"

namespace cf {

template <class T>
class SceneStageProgressBar : public StageProgressBar, public SceneProgressBar<T> {
public:
    static Notification<InitialData<T>>& InitializeProgress() {
        return Channel<SceneStageProgressBar, InitialData<T>>::Get();
    }
    static Notification<UpdateData<T>>& UpdateProgress() {
        return Channel<SceneStageProgressBar, UpdateData<T>>::Get();
    }
    static Notification<OnFinishProgress<T>>& OnProgressFinished() {
        return Channel<SceneStageProgressBar, OnFinishProgress<T>>::Get();
    }

    OnFinishProgress<T> FinishProgress() const override { return finishProgress_; }
    void Initialize(InitialData<T> data) override {
        finishProgress_ = {};
        Begin(data.MinValue, data.MaxValue, data.CurrentValue);
    }
    void UpdateCurrentProgress(UpdateData<T> data) override { Take(data.CurrentValue); }

    static void Describe(TypeBuilder<T>& t) { DescribeStage(t); }

protected:
    void OnEnable() override {
        InitializeProgress().Add(*this, &SceneStageProgressBar::Initialize);
        UpdateProgress().Add(*this, &SceneStageProgressBar::UpdateCurrentProgress);
    }
    void OnDisable() override {
        InitializeProgress().Remove(*this, &SceneStageProgressBar::Initialize);
        UpdateProgress().Remove(*this, &SceneStageProgressBar::UpdateCurrentProgress);
    }

    std::string BarName() const override { return Registry::NameOf(typeid(T)); }
    void RaiseFinished() override {
        if (!OnProgressFinished().Empty())
            OnProgressFinished().Raise(finishProgress_);
    }

private:
    OnFinishProgress<T> finishProgress_;
};

}  // namespace cf
