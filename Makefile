# The two commands a new machine needs: `make run` and `make test`.
BUILD ?= build
PRESET ?= debug

.PHONY: run test build deps bench clean format

deps:
	scripts/install-deps

build: deps
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET)

run: build
	$(BUILD)/$(PRESET)/app/strandel

test: deps
	scripts/install-deps --test
	cmake --preset $(PRESET) $(CMAKE_ARGS) >/dev/null
	cmake --build --preset $(PRESET)
	ctest --preset $(PRESET)

bench: deps
	scripts/install-deps --bench
	cmake --preset release >/dev/null
	cmake --build --preset release
	bench/run $(BUILD)/release

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD)
