# The two commands a new machine needs: `make run` and `make test`.
#   make run               install what is missing, build, start the program
#   make test              install what the tests need too, build, run every test
#   make test PRESET=ci    the same with warnings as errors (what .ci/run does)
BUILD ?= build
PRESET ?= debug
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build deps test-deps bench clean format

deps:
	scripts/install-deps

test-deps:
	scripts/install-deps --test

# The program alone: the tests' packages need not be there.
build: deps
	cmake --preset $(PRESET) -DSTRANDEL_TESTS=OFF >/dev/null
	cmake --build --preset $(PRESET) --target strandel

run: build
	$(BUILD)/$(PRESET)/app/strandel

test: test-deps
	cmake --preset $(PRESET) -DSTRANDEL_TESTS=ON $(CMAKE_ARGS) >/dev/null
	cmake --build --preset $(PRESET)
	ctest --preset $(PRESET) -j $(JOBS)

bench: deps
	scripts/install-deps --bench
	cmake --preset release -DSTRANDEL_TESTS=OFF >/dev/null
	cmake --build --preset release
	bench/run $(BUILD)/release

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD)
