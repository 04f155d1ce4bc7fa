# Thin front to CMake. `make play` and `make test` are the two commands the README promises.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_WEB  ?= build-web
BUILD_WEB_TESTER ?= build-web-tester
PORT       ?= 8080
# Emscripten's tools load Debian's node modules (acorn), which a node from elsewhere misses.
export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all deps configure play test test-asan bench fuzz soak soak-short clean web web-tester serve

all: deps configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@scripts/install-deps

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUAYSIDE_WEB_BUILD=$(abspath $(BUILD_WEB)) -DQUAYSIDE_WEB_TESTER_BUILD=$(abspath $(BUILD_WEB_TESTER))

play: all
	$(BUILD)/quayside $(ARGS)

test: all web web-tester
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: deps
	@test -f $(BUILD_ASAN)/CMakeCache.txt || cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DQUAYSIDE_SANITIZE=ON
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	ctest --test-dir $(BUILD_ASAN) --output-on-failure -j $(JOBS)

bench: all web
	scripts/bench $(BUILD) $(BUILD_WEB)

# The browser build: static files in $(BUILD_WEB)/, served as they are by any web server.
web: deps
	@test -f $(BUILD_WEB)/CMakeCache.txt || emcmake cmake -S . -B $(BUILD_WEB) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_WEB) -j $(JOBS)

# The same with the tester tools, for testers only; the player's build above has none.
web-tester: deps
	@test -f $(BUILD_WEB_TESTER)/CMakeCache.txt || emcmake cmake -S . -B $(BUILD_WEB_TESTER) -DCMAKE_BUILD_TYPE=Release -DQUAYSIDE_TESTER_TOOLS=ON
	cmake --build $(BUILD_WEB_TESTER) -j $(JOBS)

# Serves the browser build on this machine only, for a person to try.
serve: web
	@echo "Quayside on http://localhost:$(PORT)/ (Ctrl-C stops)"
	cd $(BUILD_WEB) && python3 -m http.server $(PORT) --bind 127.0.0.1

# libFuzzer targets built by clang with ASan and UBSan (build-fuzz/), each run FUZZ_SECONDS.
fuzz: deps
	JOBS=$(JOBS) scripts/fuzz $(FUZZ_SECONDS)

soak: all
	scripts/soak $(BUILD)

soak-short: all
	scripts/soak --short $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_WEB) $(BUILD_WEB_TESTER) build-fuzz
