// The board tests' fixture (boards written as level text), compiled into this test program too.
#include "tests/board/board_fixture.cpp"
