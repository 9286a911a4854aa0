# Thin wrapper over CMake: `make run` and `make test` work on a fresh Debian machine.
JOBS ?= $(shell nproc)
GAME ?= build/gcc/games/demo
PREFIX ?= /usr/local
DESTDIR ?=
FUZZ_SECONDS ?= 60

.PHONY: all deps build build-asan build-release build-types check-layers test test-gcc test-asan \
	test-release fuzz run install clean

all: build

deps:
	scripts/install-deps

build/gcc/build.ninja:
	cmake -S . -B build/gcc -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEL_WERROR=ON \
	  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++

build/asan/build.ninja:
	cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DMORVEL_SANITIZE=ON -DMORVEL_FUZZ=ON -DMORVEL_BENCH=OFF -DMORVEL_WERROR=ON

# What Debian's packagers build: g++, Release; here with warnings as errors, and what
# `make install` installs.
build/release/build.ninja:
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVEL_WERROR=ON \
	  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DMORVEL_BENCH=OFF \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX)

build: deps build/gcc/build.ninja
	cmake --build build/gcc -j $(JOBS)

build-asan: deps build/asan/build.ninja
	cmake --build build/asan -j $(JOBS)

build-release: deps build/release/build.ninja
	cmake --build build/release -j $(JOBS)

# The other build types with both compilers, warnings as errors, into build/types/ (not part of
# `make test`, which it would make three times as long): before a release or a compiler upgrade.
build-types: deps
	for c in gcc:g++ clang:clang++; do for t in Release RelWithDebInfo MinSizeRel; do \
	  d=build/types/$${c%%:*}-$$t; \
	  cmake -S . -B $$d -G Ninja -DCMAKE_BUILD_TYPE=$$t -DMORVEL_WERROR=ON \
	    -DCMAKE_C_COMPILER=$${c%%:*} -DCMAKE_CXX_COMPILER=$${c#*:} >/dev/null && \
	  cmake --build $$d -j $(JOBS) || exit 1; \
	done; done

# ASan and UBSan read their options wherever they run; other builds ignore them.
export ASAN_OPTIONS = detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS = print_stacktrace=1

test-gcc: build
	JOBS=$(JOBS) scripts/run-tests build/gcc

test-asan: build-asan
	JOBS=$(JOBS) scripts/run-tests build/asan

test-release: build-release
	JOBS=$(JOBS) scripts/run-tests build/release

check-layers:
	scripts/check-layers

# Every build first, then every build's tests, then one line for all of them.
test: check-layers build build-asan build-release
	JOBS=$(JOBS) scripts/run-tests build/gcc build/asan build/release

# Every fuzz target for FUZZ_SECONDS on its corpus, as many at once as there are processors.
fuzz: build-asan
	scripts/fuzz-all build/asan $(FUZZ_SECONDS)

# Only what the demo needs: the engine, the tools that make the demo and the demo itself.
run: deps build/gcc/build.ninja
	cmake --build build/gcc -j $(JOBS) --target morvel demo_game
	build/gcc/src/shell/morvel $(GAME)

# The Release build, configured for PREFIX (the engine looks for its plug-in there), installed
# below DESTDIR when given.
install: deps build/release/build.ninja
	cmake -S . -B build/release -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build build/release -j $(JOBS)
	DESTDIR=$(DESTDIR) cmake --install build/release

clean:
	rm -rf build
