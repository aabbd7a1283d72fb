#pragma once
// The level select: a grid of the catalogue's levels, each with its best stars, on the level select
// panel. Each time the panel shows, it lays out one copy of `cellTemplate` per catalogue entry
// under `grid`, `columns` to a row from the grid's top centre:
//
//   {"type": "LevelSelect", "grid": "Grid", "cellTemplate": "templates/ui/LevelCell.json",
//    "columns": 4, "cellSize": [220, 220], "spacing": [30, 30]}
//
// A cell is a Button with the child texts "Number" (the level number), "Stars" (three stars, the
// best ones lit) and "Lock" (shown on a locked level). Levels after the furthest reached are locked
// and dimmed; a press on a reached one shows it through the loader's ChooseLevel and resumes the
// game (PauseMenu).

#include <vector>

#include "platform/core/Template.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"

namespace cf {

class LevelManagement;

class LevelSelect : public Component {
public:
    Ref<RectTransform> grid;
    Template cellTemplate;
    int columns = 4;
    Vec2 cellSize{220, 220};
    Vec2 spacing{30, 30};

    // The cells laid out, one per catalogue entry.
    const std::vector<Ref<Object>>& Cells() const { return cells_; }
    // Shows entry `levelIndex` if it is reached, and resumes.
    void Choose(int levelIndex);

    static void Describe(TypeBuilder<LevelSelect>& t);

protected:
    void OnEnable() override;

private:
    void Clear();
    void AddCell(LevelManagement& loader, int levelIndex);

    std::vector<Ref<Object>> cells_;
};

}  // namespace cf
