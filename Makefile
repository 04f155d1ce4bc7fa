# Thin front to CMake. `make play` and `make test` are the two commands the README promises.
BUILD      ?= build
BUILD_ASAN ?= build-asan
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all deps configure play test test-asan bench fuzz soak soak-short clean

all: deps configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@scripts/install-deps

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

play: all
	$(BUILD)/quayside $(ARGS)

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: deps
	@test -f $(BUILD_ASAN)/CMakeCache.txt || cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DQUAYSIDE_SANITIZE=ON
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	ctest --test-dir $(BUILD_ASAN) --output-on-failure -j $(JOBS)

bench: all
	scripts/bench $(BUILD)

# libFuzzer targets built by clang with ASan and UBSan (build-fuzz/), each run FUZZ_SECONDS.
fuzz: deps
	JOBS=$(JOBS) scripts/fuzz $(FUZZ_SECONDS)

soak: all
	scripts/soak $(BUILD)

soak-short: all
	scripts/soak --short $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) build-fuzz
