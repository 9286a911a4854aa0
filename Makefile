# Thin wrapper over CMake: `make run` and `make test` work on a fresh Debian machine.
JOBS ?= $(shell nproc)
GAME ?= build/gcc/games/demo

.PHONY: all deps build build-asan check-layers test test-gcc test-asan run clean

all: build

deps:
	scripts/install-deps

build/gcc/build.ninja:
	cmake -S . -B build/gcc -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++

build/asan/build.ninja:
	cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DMORVEL_SANITIZE=ON -DMORVEL_FUZZ=ON -DMORVEL_BENCH=OFF

build: deps build/gcc/build.ninja
	cmake --build build/gcc -j $(JOBS)

build-asan: deps build/asan/build.ninja
	cmake --build build/asan -j $(JOBS)

test-gcc: build
	ctest --test-dir build/gcc --output-on-failure -j $(JOBS)

test-asan: build-asan
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build/asan --output-on-failure -j $(JOBS)

check-layers:
	scripts/check-layers

test: check-layers test-gcc test-asan

run: build
	build/gcc/src/shell/morvel $(GAME)

clean:
	rm -rf build
