# The two commands a new machine needs: `make run` and `make test`.
#   make run               install what is missing, build, start the program
#   make test              install what the tests need too, build, run every test
#                          (and the unit and widget tests again under sanitizers,
#                          and each fuzz target for a few seconds)
#   make test PRESET=ci    the same with warnings as errors (what .ci/run does)
#   make check             the quick loop: the unit and widget tests of the debug build
#   make format-check      fails when clang-format would change a source file
#   make fuzz              run every fuzz target for FUZZ_SECONDS (default 60) each
#   make install           build for release, install under PREFIX (default /usr/local)
#   make package           build the Debian package build/release/strandel_*.deb
#                          (MAINTAINER="Name <address>" for its Maintainer field)
#   make dist              the source tarball build/strandel-VERSION.tar.gz of HEAD
BUILD ?= build
PRESET ?= debug
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local
# The package's maintainer; without it the project's placeholder address
# (STRANDEL_MAINTAINER in CMakeLists.txt).
MAINTAINER ?=
VERSION = $(shell sed -n 's/^project(strandel VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)

.PHONY: run test check build release deps test-deps bench fuzz install package dist clean format format-check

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

# Every test on the normal build, then the unit and widget tests again with
# AddressSanitizer and UndefinedBehaviorSanitizer (build/asan), where any
# report fails the test, then the load engine's tests (its own, the reader's
# and read-ahead's, the widget tests of a load in progress and of drops)
# with ThreadSanitizer (build/tsan; Debian's Qt is not instrumented, so the
# accesses made inside Qt's code are not checked, ours all are), then a few
# seconds of each fuzz target (build/fuzz, clang). The ci preset makes
# warnings errors in every build.
WERROR = -DSTRANDEL_WERROR=$(if $(filter ci,$(PRESET)),ON,OFF)
test: test-deps
	cmake --preset $(PRESET) -DSTRANDEL_TESTS=ON $(CMAKE_ARGS) >/dev/null
	cmake --build --preset $(PRESET)
	ctest --preset $(PRESET) -j $(JOBS)
	cmake --preset asan $(WERROR) $(CMAKE_ARGS) >/dev/null
	cmake --build --preset asan
	ctest --preset asan -j $(JOBS)
	cmake --preset tsan $(WERROR) $(CMAKE_ARGS) >/dev/null
	cmake --build --preset tsan
	ctest --preset tsan -j $(JOBS)
	cmake --preset fuzz $(WERROR) $(CMAKE_ARGS) >/dev/null
	cmake --build --preset fuzz
	ctest --preset fuzz -j $(JOBS)

# The quick loop while working: the unit and widget tests of the debug build.
check: test-deps
	cmake --preset debug -DSTRANDEL_TESTS=ON $(CMAKE_ARGS) >/dev/null
	cmake --build --preset debug
	ctest --preset debug -j $(JOBS) -L '^(unit|ui)$$'

fuzz: test-deps
	cmake --preset fuzz $(CMAKE_ARGS) >/dev/null
	cmake --build --preset fuzz --target fuzz_targets
	tests/fuzz/run $(BUILD)/fuzz/tests/fuzz $(FUZZ_SECONDS)

# Installing and packaging use the release build, without the tests.
release: deps
	cmake --preset release -DSTRANDEL_TESTS=OFF >/dev/null
	cmake --build --preset release --target strandel

install: release
	cmake --install $(BUILD)/release --prefix $(PREFIX)

package: deps
	scripts/install-deps --package
	cmake --preset release -DSTRANDEL_TESTS=OFF \
	  $(if $(MAINTAINER),"-DSTRANDEL_MAINTAINER=$(MAINTAINER)",-USTRANDEL_MAINTAINER) >/dev/null
	cmake --build --preset release --target strandel
	cd $(BUILD)/release && cpack
	@ls $(BUILD)/release/strandel_$(VERSION)_*.deb

# The committed tree of HEAD (uncommitted changes are not in it), which builds
# and tests without git.
dist:
	mkdir -p $(BUILD)
	git archive --format=tar.gz --prefix=strandel-$(VERSION)/ -o $(BUILD)/strandel-$(VERSION).tar.gz HEAD
	@ls $(BUILD)/strandel-$(VERSION).tar.gz

bench: deps
	scripts/install-deps --bench
	cmake --preset release -DSTRANDEL_TESTS=OFF >/dev/null
	cmake --build --preset release
	bench/run $(BUILD)/release

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

format-check: test-deps
	clang-format --dry-run -Werror $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD)
