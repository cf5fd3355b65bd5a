# SPDX-License-Identifier: GPL-3.0-or-later
# Thin wrapper over CMake: make run, make test, make bench, make clean; make windows,
# make arm64, make wasm and make dist for the other platforms; make web for the
# browser page; make EXE=path for one program.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The builds made here, the test command's among them, treat warnings as errors.
WERROR ?= ON
POPCNT := $(shell grep -q -w popcnt /proc/cpuinfo 2>/dev/null && echo popcnt || echo generic)

.PHONY: all engine release debug asan tsan pgo run test test-deep bench microbench clean
.PHONY: windows arm64 test-windows test-arm64 test-cross dist exe
.PHONY: wasm web-build web test-wasm test-web

# make EXE=path builds one program into path, as engine-testing frameworks ask.
ifdef EXE
all: exe
else
all: release
endif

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

# make run and make bench play with the plain release programs: the
# profile-guided ones measure no faster here.
run: engine
	@echo "zelvo-$(POPCNT) is waiting for UCI commands: try uci, isready, go depth 10, quit" >&2
	@exec build/release/zelvo-$(POPCNT)

NEED_GTEST = @ls build/release/test_* >/dev/null 2>&1 || { echo "make $@ needs GoogleTest (Debian: libgtest-dev)" >&2; exit 1; }

# Every test: the release build, then the address/undefined sanitizer build,
# then the thread sanitizer build on the tests that run threads.
test: release asan tsan
	$(NEED_GTEST)
	ctest --test-dir build/release -LE deep -j $(JOBS) --output-on-failure
	ctest --test-dir build/asan -LE deep -j $(JOBS) --output-on-failure
	ctest --test-dir build/tsan -L threads -j $(JOBS) --output-on-failure
	@[ -x /usr/games/fathom ] || command -v fathom >/dev/null || \
	  echo "SKIPPED: the comparison of the table prober with fathom: no fathom (Debian: fathom)"
	@tests/cross/run windows
	@tests/cross/run arm64
	@tests/cross/run wasm
	@tests/web/run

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

# ---------------------------------------------------------------- other platforms
# Windows x86-64 (MinGW-w64 with POSIX threads) and Linux ARM64 programs,
# cross-built through the toolchain files in cmake/.
MINGW_CXX ?= x86_64-w64-mingw32-g++-posix
ARM64_CXX ?= aarch64-linux-gnu-g++
export MINGW_CXX ARM64_CXX

windows:
	@command -v $(MINGW_CXX) >/dev/null || { echo "make windows needs $(MINGW_CXX) (Debian: g++-mingw-w64-x86-64-posix)" >&2; exit 1; }
	cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/windows-x86-64.cmake -DZELVO_CROSS_CXX=$(MINGW_CXX) -DCMAKE_BUILD_TYPE=Release -DZELVO_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build build/windows -j $(JOBS)

arm64:
	@command -v $(ARM64_CXX) >/dev/null || { echo "make arm64 needs $(ARM64_CXX) (Debian: g++-aarch64-linux-gnu)" >&2; exit 1; }
	cmake -S . -B build/arm64 -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/linux-arm64.cmake -DZELVO_CROSS_CXX=$(ARM64_CXX) -DCMAKE_BUILD_TYPE=Release -DZELVO_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build build/arm64 -j $(JOBS)

# Under Wine and qemu-user; each says SKIPPED, and why, where it cannot run.
test-windows: release
	@tests/cross/run windows

test-arm64: release
	@tests/cross/run arm64

test-cross: release
	@tests/cross/run windows
	@tests/cross/run arm64
	@tests/cross/run wasm

# One archive per platform in build/dist (the programs, README.md, LICENSE and
# the bench signature) and SHA256SUMS over them; the WebAssembly one holds the
# npm package folder (wasm/) and the page (web/).
DIST := build/dist
dist: engine windows arm64 web-build
	rm -rf $(DIST)
	@set -e; pack() { \
	  name=$$1; format=$$2; shift 2; \
	  mkdir -p $(DIST)/$$name; cp -r "$$@" README.md LICENSE tests/data/bench.txt $(DIST)/$$name/; \
	  if [ $$format = zip ]; then (cd $(DIST) && cmake -E tar cf $$name.zip --format=zip $$name); \
	  else (cd $(DIST) && tar -czf $$name.tar.gz --owner=0 --group=0 $$name); fi; \
	  rm -r $(DIST)/$$name; echo "$(DIST)/$$name.$$format"; \
	}; \
	pack zelvo-linux-x86-64 tar.gz build/release/zelvo-generic build/release/zelvo-popcnt; \
	pack zelvo-windows-x86-64 zip build/windows/zelvo-generic.exe build/windows/zelvo-popcnt.exe; \
	pack zelvo-linux-arm64 tar.gz build/arm64/zelvo-generic; \
	pack zelvo-webassembly tar.gz build/wasm build/web
	cd $(DIST) && sha256sum *.tar.gz *.zip > SHA256SUMS && cat SHA256SUMS

# ---------------------------------------------------------------- WebAssembly
# The WebAssembly program in build/wasm (an npm package folder), built by
# Emscripten through its CMake toolchain. Debian's Emscripten runs its
# JavaScript tools with the acorn of /usr/share/nodejs, where a Node from
# elsewhere does not look by itself.
EMCMAKE ?= emcmake
WASM_ENV := NODE_PATH=$(if $(NODE_PATH),$(NODE_PATH):)/usr/share/nodejs

wasm:
	@command -v $(EMCMAKE) >/dev/null || { echo "make wasm needs Emscripten (Debian: emscripten)" >&2; exit 1; }
	$(WASM_ENV) $(EMCMAKE) cmake -S . -B build/emscripten -DCMAKE_BUILD_TYPE=Release -DZELVO_WERROR=$(WERROR) -DZELVO_WASM_OUTPUT=$(CURDIR)/build/wasm $(CMAKE_FLAGS) >/dev/null
	$(WASM_ENV) cmake --build build/emscripten -j $(JOBS)

# The page of web/ with the program, in build/web: static files with relative
# paths for any web host. Its npm packages are installed from web/package-lock.json.
web/node_modules/.package-lock.json: web/package.json web/package-lock.json
	@command -v npm >/dev/null || { echo "make web needs npm (Debian: npm)" >&2; exit 1; }
	cd web && npm ci --no-audit --no-fund

web-build: wasm web/node_modules/.package-lock.json
	node web/build.mjs build/wasm build/web

# Serves build/web on a loopback address, with the headers that give the page
# threads (cross-origin isolation); PORT=N chooses another port.
web: web-build
	node web/serve.mjs build/web

# Under Node, and the page in headless Chromium; each says SKIPPED, and why,
# where it cannot run.
test-wasm: release
	@tests/cross/run wasm

test-web:
	@tests/web/run

# ---------------------------------------------------------------- make EXE=path
# The popcnt program (VARIANT=generic for the other) built with $(CXX) and
# copied to $(EXE). A MinGW-w64 or ARM64 cross compiler in CXX builds the
# Windows or ARM64 program; ARM64 has only the generic one.
ifdef EXE
EXE_MACHINE := $(shell $(CXX) -dumpmachine 2>/dev/null)
EXE_BUILD := build/exe/$(notdir $(firstword $(CXX)))
ifneq ($(findstring mingw,$(EXE_MACHINE)),)
  EXE_CMAKE := -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/windows-x86-64.cmake -DZELVO_CROSS_CXX=$(CXX)
  EXE_SUFFIX := .exe
else ifneq ($(and $(findstring aarch64,$(EXE_MACHINE)),$(filter-out aarch64 arm64,$(shell uname -m))),)
  EXE_CMAKE := -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/linux-arm64.cmake -DZELVO_CROSS_CXX=$(CXX)
else
  EXE_CMAKE := -DCMAKE_CXX_COMPILER=$(CXX)
endif
ifneq ($(findstring aarch64,$(EXE_MACHINE)),)
  VARIANT ?= generic
else
  VARIANT ?= popcnt
endif
endif

exe:
	@[ -n "$(EXE)" ] || { echo "make exe needs EXE=path" >&2; exit 1; }
	@[ -n "$(EXE_MACHINE)" ] || { echo "make EXE=...: $(CXX) does not run" >&2; exit 1; }
	cmake -S . -B $(EXE_BUILD) -DCMAKE_BUILD_TYPE=Release -DZELVO_TESTS=OFF $(EXE_CMAKE) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(EXE_BUILD) -j $(JOBS) --target zelvo-$(VARIANT)
	@mkdir -p "$(dir $(EXE))"
	cp $(EXE_BUILD)/zelvo-$(VARIANT)$(EXE_SUFFIX) "$(EXE)"
