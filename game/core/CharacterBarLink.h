#pragma once

// The character bar's part in a drag: while an object tagged "Character" is dragged, the
// item mover tells the bar on every move so that the bar can open a gap for it. The bar's
// class sets `characterDragMoved` from its own source file (to mark its touch-move flag and
// run its move handler); while no bar class is part of the build it stays empty.
namespace CharacterBarLink {
inline void (*characterDragMoved)() = nullptr;
} // namespace CharacterBarLink
