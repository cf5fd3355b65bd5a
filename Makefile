# Thin wrapper over CMake: make run, make test, make bench, make clean.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
POPCNT := $(shell grep -q -w popcnt /proc/cpuinfo 2>/dev/null && echo popcnt || echo generic)

.PHONY: all release debug asan tsan run test test-deep bench microbench clean

all: release

release:
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	cmake --build build/release -j $(JOBS)

debug:
	cmake -S . -B build/debug -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS) >/dev/null
	cmake --build build/debug -j $(JOBS)

asan:
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DZELVO_SANITIZE=address,undefined $(CMAKE_FLAGS) >/dev/null
	cmake --build build/asan -j $(JOBS)

tsan:
	cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DZELVO_SANITIZE=thread $(CMAKE_FLAGS) >/dev/null
	cmake --build build/tsan -j $(JOBS)

run: release
	@exec build/release/zelvo-$(POPCNT)

# Every test: the release build, then the address/undefined sanitizer build,
# then the thread sanitizer build on the tests that run threads.
test: release asan tsan
	ctest --test-dir build/release -LE deep -j $(JOBS) --output-on-failure
	ctest --test-dir build/asan -LE deep -j $(JOBS) --output-on-failure
	ctest --test-dir build/tsan -L threads -j $(JOBS) --output-on-failure

test-deep: release
	ctest --test-dir build/release -L deep -j $(JOBS) --output-on-failure

bench: release
	build/release/zelvo-$(POPCNT) bench

microbench:
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	cmake --build build/release -j $(JOBS) --target microbench
	build/release/microbench

clean:
	rm -rf build
