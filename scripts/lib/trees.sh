# The two test trees' CMake options, shared by scripts/test and scripts/fuzz (sourced).
# Given on every run, so a folder configured otherwise before (by hand) still builds and runs
# everything. What makes the trees quick to build (docs/testing.md has the figures):
# - lld links the test programs (scripts/deps installs it);
# - debug information is line tables only (-g1), enough for a sanitizer's or a debugger's
#   backtrace; GCC compiles about a third faster than with full -g;
# - the test programs' own sources, mostly GoogleTest's macros, are compiled with -O0 (three
#   times faster); the code they test keeps the tree's optimisation. The longest scene tests
#   run about twice as long under the sanitizers for it (the fixtures' inline helpers), far
#   less than the compile time saved.
QV_GCC_TREE=build
QV_GCC_TREE_OPTIONS=(-DQV_WERROR=ON -DQV_BUILD_TESTS=ON -DQV_BUILD_BENCH=ON -DQV_BUILD_ASSETS=ON
                     -DQV_SANITIZE=OFF -DQV_FUZZ=OFF -DQV_TEST_LABELS= -DQV_LINKER=lld -DQV_TEST_CODE_FLAGS=-O0
                     "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
# The sanitizer tree builds only what its run needs: the unit test programs, the programs of
# the whole-demo run and the fuzz targets (its data comes from the GCC tree).
QV_ASAN_TREE=build-asan-clang
QV_ASAN_TREE_OPTIONS=(-DQV_WERROR=ON -DQV_SANITIZE=ON -DQV_BUILD_TESTS=ON -DQV_BUILD_BENCH=OFF
                      -DQV_BUILD_ASSETS=OFF -DQV_FUZZ=ON -DQV_TEST_LABELS=unit -DQV_LINKER=lld -DQV_TEST_CODE_FLAGS=-O0
                      "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
