# Thin wrapper over CMake: `make run` and `make test` work on a fresh Debian machine.
JOBS ?= $(shell nproc)
GAME ?= build/gcc/games/demo
FUZZ_SECONDS ?= 60

.PHONY: all deps build build-asan build-release check-layers test test-gcc test-asan fuzz run clean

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

# What packagers build: Release, warnings left as warnings.
build/release/build.ninja:
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMORVEL_BENCH=OFF

build: deps build/gcc/build.ninja
	cmake --build build/gcc -j $(JOBS)

build-asan: deps build/asan/build.ninja
	cmake --build build/asan -j $(JOBS)

build-release: deps build/release/build.ninja
	cmake --build build/release -j $(JOBS)

test-gcc: build
	ctest --test-dir build/gcc --output-on-failure -j $(JOBS)

test-asan: build-asan
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build/asan --output-on-failure -j $(JOBS)

check-layers:
	scripts/check-layers

test: check-layers test-gcc test-asan build-release

# Every fuzz target for FUZZ_SECONDS on its corpus, as many at once as there are processors.
fuzz: build-asan
	scripts/fuzz-all build/asan $(FUZZ_SECONDS)

run: build
	build/gcc/src/shell/morvel $(GAME)

clean:
	rm -rf build
