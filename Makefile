# Thin wrapper over CMake: make demo | make test | make install | make bench | make fuzz | make fuzz-long
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all build install demo test bench bench-compare fuzz fuzz-long asan difftest clean

all: build

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# make install [PREFIX=/usr/local] [DESTDIR=staging]
PREFIX ?= /usr/local
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

demo: build
	cd $(BUILD)/demo && ../kestrovane

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DKV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

bench:
	$(MAKE) build BUILD=build-bench CMAKE_FLAGS="-DKV_BENCH=ON -DCMAKE_BUILD_TYPE=Release"
	bench/run.sh build-bench

# The table engine side by side with the Clipper-compatible runtime.
bench-compare:
	$(MAKE) build BUILD=build-bench CMAKE_FLAGS="-DKV_BENCH=ON -DCMAKE_BUILD_TYPE=Release"
	bench/vs-runtime.sh build-bench

# The long tier of the differential tests: a million expressions and 500
# tables, on a new seed each run.
DIFF_COUNT ?= 1000000
DIFF_TABLES ?= 500
DIFF_SEED ?= $(shell date +%s)
difftest: build
	KV_DIFF_COUNT=$(DIFF_COUNT) KV_DIFF_TABLES=$(DIFF_TABLES) KV_DIFF_SEED=$(DIFF_SEED) $(BUILD)/tests/test_diff

fuzz:
	$(MAKE) build BUILD=build-fuzz CMAKE_FLAGS="-DKV_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++"
	fuzz/run.sh build-fuzz

# Ten million runs of every target, four targets at a time.
fuzz-long:
	$(MAKE) build BUILD=build-fuzz CMAKE_FLAGS="-DKV_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++"
	FUZZ_RUNS=10000000 FUZZ_JOBS=4 fuzz/run.sh build-fuzz

clean:
	rm -rf build build-asan build-bench build-fuzz build-release build-clang
