# Thin wrapper over CMake: make run, make test, make bench, make clean.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The builds made here, the test command's among them, treat warnings as errors.
WERROR ?= ON
POPCNT := $(shell grep -q -w popcnt /proc/cpuinfo 2>/dev/null && echo popcnt || echo generic)

.PHONY: all engine release debug asan tsan pgo run test test-deep bench microbench clean

all: release

# The two programs alone, without the tests (no GoogleTest needed).
engine:
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZELVO_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build build/release -j $(JOBS) --target zelvo-generic zelvo-popcnt

release:
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZELVO_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build build/release -j $(JOBS)

debug:
	cmake -S . -B build/debug -DCMAKE_BUILD_TYPE=Debug -DZELVO_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build build/debug -j $(JOBS)

asan:
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DZELVO_SANITIZE=address,undefined -DZELVO_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build build/asan -j $(JOBS)

tsan:
	cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DZELVO_SANITIZE=thread -DZELVO_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build build/tsan -j $(JOBS)

# Profile-guided release programs in build/pgo, trained with bench; their bench
# node count must equal the plain build's signature.
PGO_PROFILE := $(CURDIR)/build/pgo-profile
pgo:
	rm -rf $(PGO_PROFILE) build/pgo
	cmake -S . -B build/pgo -DCMAKE_BUILD_TYPE=Release -DZELVO_TESTS=OFF -DZELVO_PGO=generate -DZELVO_PGO_DIR=$(PGO_PROFILE) $(CMAKE_FLAGS) >/dev/null
	cmake --build build/pgo -j $(JOBS)
	build/pgo/zelvo-generic bench 10 >/dev/null
	build/pgo/zelvo-popcnt bench 10 >/dev/null
	cmake -S . -B build/pgo -DZELVO_PGO=use >/dev/null
	cmake --build build/pgo -j $(JOBS)
	@for p in generic popcnt; do \
	  nodes=$$(build/pgo/zelvo-$$p bench | sed -n 's/^NODES: //p'); \
	  echo "zelvo-$$p (profile-guided) bench nodes: $$nodes, signature: $$(cat tests/data/bench.txt)"; \
	  [ "$$nodes" = "$$(cat tests/data/bench.txt)" ] || exit 1; \
	done

run: engine
	@exec build/release/zelvo-$(POPCNT)

NEED_GTEST = @ls build/release/test_* >/dev/null 2>&1 || { echo "make $@ needs GoogleTest (Debian: libgtest-dev)" >&2; exit 1; }

# Every test: the release build, then the address/undefined sanitizer build,
# then the thread sanitizer build on the tests that run threads.
test: release asan tsan
	$(NEED_GTEST)
	ctest --test-dir build/release -LE deep -j $(JOBS) --output-on-failure
	ctest --test-dir build/asan -LE deep -j $(JOBS) --output-on-failure
	ctest --test-dir build/tsan -L threads -j $(JOBS) --output-on-failure

test-deep: release
	$(NEED_GTEST)
	ctest --test-dir build/release -L deep -j $(JOBS) --output-on-failure

bench: engine
	build/release/zelvo-$(POPCNT) bench

microbench:
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	cmake --build build/release -j $(JOBS) --target microbench
	build/release/microbench

clean:
	rm -rf build
