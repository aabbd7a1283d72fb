#pragma once
// A progress bar addressed by its type T: controllers raise the records on T's channels, and every
// enabled bar of type T takes them; the end is announced on T's finish channel.

#include "kit/widgets/IProgressBar.h"

namespace cf {

template <class T>
class SceneProgressBar : public virtual IProgressBar {
public:
    // The marker sent on the finish channel.
    virtual OnFinishProgress<T> FinishProgress() const = 0;
    virtual void Initialize(InitialData<T> data) = 0;
    virtual void UpdateCurrentProgress(UpdateData<T> data) = 0;
};

}  // namespace cf
