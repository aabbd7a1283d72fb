#pragma once
// The channels of the type-addressed bars (SceneLineProgressBar<T>, SceneStageProgressBar<T>) on top
// of the bar that shows them (`Base`: LineProgressBar or StageProgressBar). Each concrete bar type T
// has three channels, shared by every bar of that type and separate for line and stage bars even for
// the same T:
//
//   InitializeProgress  InitialData<T>       raised by controllers, taken by Initialize
//   UpdateProgress      UpdateData<T>        raised by controllers, taken by UpdateCurrentProgress
//   OnProgressFinished  OnFinishProgress<T>  raised by a bar of type T when it finishes
//
// A bar takes the records while it is active and enabled: it joins the first two channels in its
// enable hook and leaves them in its disable hook, so a bar that is disabled when a record is raised
// misses it. The channels live for the whole process; a handler tied to its listener goes with it.
// The log lines name the bar by its type's name.

#include <string>

#include "kit/widgets/SceneProgressBar.h"
#include "platform/core/Channel.h"
#include "platform/core/Registry.h"

namespace cf {

template <class Base, class T>
class SceneBar : public Base, public SceneProgressBar<T> {
public:
    static Notification<InitialData<T>>& InitializeProgress() {
        return Channel<SceneBar, InitialData<T>>::Get();
    }
    static Notification<UpdateData<T>>& UpdateProgress() { return Channel<SceneBar, UpdateData<T>>::Get(); }
    static Notification<OnFinishProgress<T>>& OnProgressFinished() {
        return Channel<SceneBar, OnFinishProgress<T>>::Get();
    }

    OnFinishProgress<T> FinishProgress() const override { return finishProgress_; }
    void Initialize(InitialData<T> data) override {
        finishProgress_ = {};
        this->Begin(data.MinValue, data.MaxValue, data.CurrentValue);
    }
    void UpdateCurrentProgress(UpdateData<T> data) override { this->Take(data.CurrentValue); }

    static void Describe(TypeBuilder<T>& t) { Base::DescribeFields(t); }

protected:
    void OnEnable() override {
        InitializeProgress().Add(*this, &SceneBar::Initialize);
        UpdateProgress().Add(*this, &SceneBar::UpdateCurrentProgress);
    }
    void OnDisable() override {
        InitializeProgress().Remove(*this, &SceneBar::Initialize);
        UpdateProgress().Remove(*this, &SceneBar::UpdateCurrentProgress);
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
