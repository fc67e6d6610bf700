# Newcomer commands: `make run` builds and starts Zelkova, `make test` runs every test.
BUILD ?= build
JOBS  ?= $(shell nproc)

# `make install` puts Zelkova in $(PREFIX)/share/zelkova with links in
# $(PREFIX)/bin; AUTOSTART=1 also starts it with the session. DESTDIR stages
# the whole install under another root.
PREFIX        ?= $(HOME)/.local
AUTOSTART     ?= 0
AUTOSTART_DIR ?= $(or $(XDG_CONFIG_HOME),$(HOME)/.config)/autostart

.PHONY: deps deps-test configure programs build run test test-busy test-long test-asan bench fuzz format-check \
        clean install uninstall

deps:
	@scripts/install-deps

deps-test:
	@scripts/install-deps test

# A compiler cache, where there is one, makes every build after the first
# quick; the first is the same either way.
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# STRICT=1 (CI) turns every warning into an error and warns of shadowed
# names; other builds keep warnings as warnings.
STRICT_FLAG := -DZELKOVA_STRICT=$(if $(filter 1,$(STRICT)),ON,OFF)

# Configured again each time (quick): a test library installed since the last
# configure is then found. A build folder made elsewhere (the sanitizer build
# that the install test reuses) keeps its own build type.
configure:
	@if [ -f $(BUILD)/CMakeCache.txt ]; then cmake -S . -B $(BUILD) $(STRICT_FLAG) >/dev/null; \
	 else cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(STRICT_FLAG) $(LAUNCHER) >/dev/null; fi

# The two programs only: `make run` builds nothing it does not start.
programs: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target zelkova zelkova-bookmarks

# Everything, the tests included.
build: deps-test configure
	cmake --build $(BUILD) -j $(JOBS)

run: programs
	$(BUILD)/zelkova

# Tests that need a display run inside their own Xvfb server, so this works
# with or without a desktop session.
TEST_RUN = cd $(BUILD) && xvfb-run -a -s "-screen 0 1280x800x24" ctest --output-on-failure -j $(JOBS)

test: build
	$(TEST_RUN)

# The whole suite while every core is kept busy by another process, as on a
# machine that is doing other work: the tests must not depend on being fast.
test-busy: build
	@burners=""; for i in $$(seq $(JOBS)); do yes >/dev/null & burners="$$burners $$!"; done; \
	  trap 'kill $$burners 2>/dev/null' EXIT; \
	  $(TEST_RUN)

# The crash test at full length: the real program killed 200 times while it
# captures links (make test kills it 30 times).
test-long: build
	cd $(BUILD) && ZELKOVA_KILLS=200 xvfb-run -a -s "-screen 0 1280x800x24" \
	  tests/zelkova_gui_tests --gtest_filter='CrashConsistency.*'

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps-test
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZELKOVA_SANITIZE=ON $(LAUNCHER)
	cmake --build build-asan -j $(JOBS)
	cd build-asan && LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
	  xvfb-run -a -s "-screen 0 1280x800x24" ctest --output-on-failure -j $(JOBS)

bench:
	@scripts/install-deps test bench
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZELKOVA_BENCH=ON
	cmake --build build-bench -j $(JOBS) --target zelkova zelkova-bookmarks zelkova_bench zelkova_file_anchor_bench \
	  zelkova_explorer_bench zelkova_file_bench zelkova_viewer_bench
	python3 bench/report.py build-bench bench/RESULTS.md
	@echo "import and export beside buku (bench/import_export_bench.py; minutes at 1,000,000):"
	python3 bench/import_export_bench.py build-bench

install: programs
	DESTDIR="$(DESTDIR)" \
	ZELKOVA_AUTOSTART_DIR="$(if $(filter 1,$(AUTOSTART)),$(AUTOSTART_DIR))" \
	  cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of both programs into /usr: build-deb/zelkova_*.deb.
.PHONY: deb
deb:
	@scripts/install-deps package
	scripts/build-deb build-deb

# Never removes links.txt, dirs.txt or settings.txt.
uninstall:
	DESTDIR="$(DESTDIR)" cmake -DPREFIX="$(PREFIX)" -DAUTOSTART_DIR="$(AUTOSTART_DIR)" \
	  -DDATA="$(CURDIR)/data" -P scripts/uninstall.cmake

# Every reader of the user's files under libFuzzer, FUZZ_SECONDS each, built
# with clang and the address and undefined-behaviour sanitizers.
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps test fuzz
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DZELKOVA_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target zelkova_fuzz_targets
	scripts/run-fuzz build-fuzz $(FUZZ_SECONDS)

# Every source in the format of the repository's .clang-format.
format-check: deps-test
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf $(BUILD) build-asan build-bench build-fuzz
