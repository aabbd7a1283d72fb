/*
 * Builds the grid anew each time the panel is enabled, so locks and stars follow what the loader
 * holds at that moment and nothing has to be refreshed while it is open. AddCell fills one cell
 * and binds its button to Choose, which resumes the game and then hands the index to the loader.
 */
#include "game/levels/LevelSelect.h"

#include <string>

#include "game/levels/LevelManagement.h"
#include "game/levels/PauseMenu.h"
#include "platform/core/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace cf {
namespace {

// A locked cell's backing fades more than its texts, which stay legible on it.
constexpr float kLockedAlpha = 0.45f;
constexpr float kLockedTextAlpha = 0.7f;

// Two stars give "★★☆"; the text has three signs whatever the count.
std::string StarsText(int stars) {
    std::string text;
    for (int k = 0; k < 3; ++k) text += k < stars ? "★" : "☆";
    return text;
}

// Looks at direct children only. Null means no such child or one without a Text, and AddCell then
// skips that part, so a cell template may leave it out.
Text* ChildText(Object& cell, const char* name) {
    for (std::size_t i = 0; i < cell.ChildCount(); ++i)
        if (cell.Child(i).Name() == name)
            return cell.Child(i).GetComponent<Text>();
    return nullptr;
}

// Dims every graphic of a locked cell.
void Dim(Object& cell) {
    // Multiplying keeps the template's own transparency: a backing at 0.8 goes to 0.36, a text at
    // 1 to 0.7. Text is itself a Graphic, hence the cast to tell them apart.
    for (Graphic* graphic : cell.GetComponentsInChildren<Graphic>(true))
        graphic->color.a *= dynamic_cast<Text*>(graphic) ? kLockedTextAlpha : kLockedAlpha;
}

}  // namespace

void LevelSelect::Describe(TypeBuilder<LevelSelect>& t) {
    t.Field("grid", &LevelSelect::grid)
        .Field("cellTemplate", &LevelSelect::cellTemplate)
        .Field("columns", &LevelSelect::columns, {1, 20})
        .Field("cellSize", &LevelSelect::cellSize)
        .Field("spacing", &LevelSelect::spacing);
}

void LevelSelect::OnEnable() {
    Clear();
    LevelManagement* loader = LevelManagement::Default();
    // The old cells are gone by now, so a missing loader, grid or template leaves the grid empty.
    if (!loader || !grid || !cellTemplate)
        return;
    for (int k = 0; k < static_cast<int>(loader->Levels.size()); ++k) AddCell(*loader, k);
}

void LevelSelect::Clear() {
    for (const Ref<Object>& cell : cells_)
        if (cell)
            GetWorld().DestroyImmediate(*cell);
    cells_.clear();
}

void LevelSelect::AddCell(LevelManagement& loader, int levelIndex) {
    Object& cell = GetWorld().Instantiate(*cellTemplate.Get(), &grid->GetObject());
    cell.SetName("Level " + std::to_string(levelIndex + 1));
    cells_.push_back(&cell);
    if (auto* rect = cell.GetComponent<RectTransform>()) {
        // Needs columns of at least 1, the lower bound given in Describe.
        const int column = levelIndex % columns;
        const int row = levelIndex / columns;
        const Vec2 pitch = cellSize + spacing;
        rect->anchorMin = rect->anchorMax = {0.5f, 1};
        rect->pivot = {0.5f, 1};
        rect->sizeDelta = cellSize;
        // Columns are centred about the anchor and rows run downwards from the top. With 4 columns
        // and a pitch of 250, x is -375, -125, 125 and 375, and index 5 (column 1, row 1) lands at
        // (-125, -250).
        rect->anchoredPosition = {
            (static_cast<float>(column) - static_cast<float>(columns - 1) / 2) * pitch.x,
            -static_cast<float>(row) * pitch.y};
    }
    const Level& level = loader.Levels[static_cast<std::size_t>(levelIndex)];
    const std::string name = level.LevelTemplate ? level.LevelTemplate.Get()->Name() : "";
    const bool locked = loader.IsLocked(levelIndex);
    if (Text* number = ChildText(cell, "Number"))
        number->text = std::to_string(levelIndex + 1);
    if (Text* stars = ChildText(cell, "Stars"))
        stars->text = StarsText(LevelManagement::BestStars(name));
    if (Text* lock = ChildText(cell, "Lock"))
        lock->GetObject().SetActive(locked);
    if (Text* stars = ChildText(cell, "Stars"))
        stars->GetObject().SetActive(!locked);
    if (auto* button = cell.GetComponent<Button>()) {
        button->interactable = !locked;
        // The index is captured by value, as the parameter is gone when the press comes.
        button->AddListener([this, levelIndex] { Choose(levelIndex); });
    }
    if (locked)
        Dim(cell);
}

void LevelSelect::Choose(int levelIndex) {
    LevelManagement* loader = LevelManagement::Default();
    // Checked before the resume, so that a call for a locked level leaves the game paused.
    if (!loader || loader->IsLocked(levelIndex))
        return;
    if (auto* menu = GetWorld().FindComponent<PauseMenu>())
        menu->Resume();
    loader->ChooseLevel(levelIndex);
}

CF_REGISTER_COMPONENT(LevelSelect)

}  // namespace cf
