#pragma once
// Checks of a board's books that every board, level and soak test relies on.
namespace oak {
class BoardManager;
}

namespace oaktest {

// Pieces out of the "Blocks" pool that are not the piece of the cell they point at (or point at
// none), plus pooled pieces still pointing at a cell: 0 on every settled board.
int CountPiecesOutsideCells(const oak::BoardManager* bm);

}  // namespace oaktest
