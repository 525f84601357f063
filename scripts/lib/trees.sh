# The two test trees' CMake options, shared by scripts/test and scripts/fuzz (sourced).
# Given on every run, so a folder configured otherwise before (by hand) still builds and runs
# everything. lld links the test programs (scripts/deps installs it). Debug information is
# line tables only (-g1): enough for a sanitizer's or a debugger's backtrace, and GCC compiles
# the tests about a third faster than with full -g.
qv_debug_flags=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
QV_GCC_TREE=build
QV_GCC_TREE_OPTIONS=(-DQV_WERROR=ON -DQV_BUILD_TESTS=ON -DQV_BUILD_BENCH=ON -DQV_BUILD_ASSETS=ON
                     -DQV_SANITIZE=OFF -DQV_FUZZ=OFF -DQV_TEST_LABELS= -DQV_LINKER=lld "${qv_debug_flags[@]}")
# The sanitizer tree builds only what its run needs: the unit test programs, the programs of
# the whole-demo run and the fuzz targets (its data comes from the GCC tree).
QV_ASAN_TREE=build-asan-clang
QV_ASAN_TREE_OPTIONS=(-DQV_WERROR=ON -DQV_SANITIZE=ON -DQV_BUILD_TESTS=ON -DQV_BUILD_BENCH=OFF
                      -DQV_BUILD_ASSETS=OFF -DQV_FUZZ=ON -DQV_TEST_LABELS=unit -DQV_LINKER=lld "${qv_debug_flags[@]}")
