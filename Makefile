# Two commands do all the set-up: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The sanitized tree (ASan, LSan, UBSan) at -O1 with asserts on; `make test` runs it after the normal one.
BUILD_ASAN ?= build-asan
ASAN_CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DPICKFALL_SANITIZE=ON -DPICKFALL_BENCH=OFF

.PHONY: run test build deps configure bench clean package screenshots fuzz-test web serve-web test-web

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/pickfall play $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600
	$(MAKE) fuzz-test
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory test-web

# The fuzz targets of the stored-text readers, built by clang in a build dir of their own:
# one pass over each committed corpus and a bounded run of each (scripts/fuzz runs longer).
FUZZ_BUILD ?= build-fuzz
FUZZ_CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 -DPICKFALL_FUZZ=ON

$(FUZZ_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(FUZZ_BUILD) $(FUZZ_CMAKE_FLAGS)

fuzz-test: $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS)

$(BUILD_ASAN)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD_ASAN) $(ASAN_CMAKE_FLAGS)

.PHONY: test-asan
test-asan: $(BUILD_ASAN)/CMakeCache.txt
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@for b in $(BUILD)/bench/*; do echo "== $$b"; $$b; done

# A .deb of the installed layout, in $(BUILD)/ (scripts/check-deb tries it on a clean Debian).
package: build
	cd $(BUILD) && cpack -G DEB

screenshots: build
	scripts/screenshots $(BUILD)/pickfall

# The browser build: the page in $(BUILD_WEB)/, on libraries that scripts/web-deps builds once
# into a cache outside the clone (the first time takes several minutes).
BUILD_WEB ?= build-web
WEB_PORT ?= 8080

web:
	@scripts/build-web $(BUILD_WEB)

serve-web: web
	node web/serve.mjs $(BUILD_WEB) $(WEB_PORT)

# The browser build's tests: the wasm sim under node against the native one, and the page in
# headless Chromium (skipped with a message where Chromium cannot be had).
test-web: web
	cmake --build $(BUILD) -j $(JOBS) --target pickfall
	scripts/test-web $(BUILD_WEB) $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_WEB)
