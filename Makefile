# Two commands for a fresh Debian 12 machine:
#   make run    installs the packages, builds and opens the game's window (headless bot without a display)
#   make test   installs the packages, builds and runs the tests
BUILD_DIR ?= build
ASAN_BUILD_DIR ?= build-asan
JOBS ?= $(shell nproc)
RUN_ARGS ?=

.PHONY: run test test-asan deps build build-asan bench fuzz clean

deps:
	bash scripts/install-deps.sh

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/app/belt-bistro $(if $(RUN_ARGS),$(RUN_ARGS),play)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

$(ASAN_BUILD_DIR)/build.ninja:
	cmake -S . -B $(ASAN_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBELT_SANITIZE=ON -DBELT_BUILD_BENCH=OFF

build-asan: deps $(ASAN_BUILD_DIR)/build.ninja
	cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)

test-asan: build-asan
	ctest --test-dir $(ASAN_BUILD_DIR) --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBELT_BUILD_TESTS=OFF
	cmake --build build-release -j $(JOBS)
	for b in build-release/bench/*_bench; do "$$b"; done

# libFuzzer targets (clang, ASan + UBSan) in build-fuzz/, each run FUZZ_SECONDS (default 60).
fuzz: deps
	JOBS=$(JOBS) bash scripts/fuzz.sh

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR) build-release build-fuzz
