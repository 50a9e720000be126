# Two commands do all the set-up: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test build deps configure bench clean package screenshots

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

bench: build
	@for b in $(BUILD)/bench/*; do echo "== $$b"; $$b; done

# A .deb of the installed layout, in $(BUILD)/ (scripts/check-deb tries it on a clean Debian).
package: build
	cd $(BUILD) && cpack -G DEB

screenshots: build
	scripts/screenshots $(BUILD)/pickfall

clean:
	rm -rf $(BUILD)
