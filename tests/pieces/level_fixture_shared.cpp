// The level tests' fixture (a level played in the whole level scene), compiled into this test
// program too.
#include "tests/level/level_fixture.cpp"
