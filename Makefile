# The two set-up commands of the README, and a few helpers.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Many tests wait on timers and other threads: two more at once than cores keeps the cores busy.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) + 2 )))
CMAKE_FLAGS ?=

.PHONY: deps configure build build-app build-tests run install uninstall test run-tests bench fuzz \
	format clean

deps:
	@tools/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Only what each command needs: the program, or the test programs (the benchmarks build with
# `make build` or `make bench`).
build-app: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target velmora

build-tests: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target test_programs

run: build-app
	@$(BUILD_DIR)/host/velmora

# The program with what it needs under PREFIX (DESTDIR before it, for a package or a staging
# folder): bin/velmora, lib/velmora/ (its library, DuckDB's, the script worker), the desktop
# entry and the icon. Everything is found from where the program is, so the folder may move.
PREFIX ?= /usr/local
INSTALLED = bin/velmora lib/velmora/libvelmora_app.so lib/velmora/libduckdb.so \
	lib/velmora/velmora-script-worker share/applications/velmora.desktop \
	share/icons/hicolor/scalable/apps/velmora.svg

# Builds what is not built yet (configuring only a folder that is not). Under sudo, what the
# build and the install wrote into the build folder (the build log, the list of installed files)
# is given back to the clone's owner: a root-owned file there stops their next `make`.
install:
	@[ -f $(BUILD_DIR)/build.ninja ] || $(MAKE) --no-print-directory configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target velmora velmora-script-worker
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)
	@if [ "$$(id -u)" = 0 ] && [ "$$(stat -c %u .)" != 0 ]; then \
		find $(BUILD_DIR) -user 0 -exec chown -h --reference=. {} +; fi

# Removes what install put there (the user's data stays where the program keeps it).
uninstall:
	@for f in $(INSTALLED); do rm -fv "$(DESTDIR)$(PREFIX)/$$f"; done
	@rmdir "$(DESTDIR)$(PREFIX)/lib/velmora" 2>/dev/null || true

RUN_TESTS = cd $(BUILD_DIR) && TZ=Europe/Helsinki QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(TEST_JOBS) --timeout 600

test: build-tests
	@$(RUN_TESTS)

# The tests on what is built, building nothing (CI builds the rest beside them).
run-tests:
	@$(RUN_TESTS)

# Figures come from a build folder of their own with the benchmarks' files optimised: the build
# check CI configures (-DVELMORA_BENCH_BUILD_CHECK=ON) compiles them as the tests' (-O0), which
# reads 1.4-3 times high, and a folder configured so once keeps it until told otherwise.
BENCH_BUILD_DIR ?= build-bench
bench: deps
	@cmake -S . -B $(BENCH_BUILD_DIR) -G Ninja -DVELMORA_BENCH_BUILD_CHECK=OFF \
		$(BENCH_CMAKE_FLAGS) >/dev/null
	@cmake --build $(BENCH_BUILD_DIR) -j $(JOBS)
	@for b in $(BENCH_BUILD_DIR)/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

# The FIT decoder's, the script parser's and the script runner's fuzzers for FUZZ_SECONDS each.
FUZZ_SECONDS ?= 60
fuzz: build-tests
	@tools/run-fuzzers $(FUZZ_SECONDS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD_DIR)
