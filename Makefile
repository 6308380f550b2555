# Thin wrapper over CMake: make demo | make test | make bench | make fuzz
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all build demo test bench fuzz asan clean

all: build

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	cd $(BUILD)/demo && ../kestrovane

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DKV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

bench:
	$(MAKE) build BUILD=build-bench CMAKE_FLAGS="-DKV_BENCH=ON -DCMAKE_BUILD_TYPE=Release"
	bench/run.sh build-bench

fuzz:
	$(MAKE) build BUILD=build-fuzz CMAKE_FLAGS="-DKV_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++"
	fuzz/run.sh build-fuzz

clean:
	rm -rf build build-asan build-bench build-fuzz build-release build-clang
