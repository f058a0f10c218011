# The two commands at the top of the README: `make run` and `make test`. Both install what they need.
JOBS       ?= $(shell nproc)
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
BENCH_BUILD ?= build-bench
ARM64_BUILD ?= build-arm64
CMAKE_GEN  := -G Ninja
# One virtual display serves every test process of a stage. By default it resets whenever its last
# client leaves, which forgets the window-manager atoms the tests make (X11AtomsEnvironment) and
# refuses connections for a moment: between two test processes on a slow machine, a popup then
# failed with BadAtom.
XVFB       := xvfb-run -a -s "-noreset -screen 0 1920x1080x24"
# Newer kernels randomise mmap more than gcc 12's ThreadSanitizer accepts.
NO_ASLR    := setarch $(shell uname -m) -R
# The sanitizer builds compile at -O1 with line tables only: the sanitizers check the same at -O1,
# their reports keep function, file and line. Under AddressSanitizer JUCE's GUI module took over
# nine minutes of a core at -O2 with full debug information, under five at -O1 with line tables.
SANITIZER_BUILD := -DCMAKE_BUILD_TYPE=RelWithDebInfo \
                   "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"

.PHONY: all deps deps-bench configure build test test-main test-asan test-tsan run-main run-asan run-tsan build-asan build-tsan check-arm64 run install bench clean

all: build

deps:
	@scripts/install-deps.sh build

deps-bench:
	@scripts/install-deps.sh bench

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Each stage's tests run while the next stage compiles: the tests spend much of their time waiting
# for timers and windows, which the compiler fills. Each part's output is printed whole, when done.
STAGE = @echo "== $@: $$(date +%T)"

test: deps
	$(STAGE)
	@$(MAKE) --no-print-directory build
	@$(MAKE) --no-print-directory -j2 --output-sync=target run-main build-asan
	@$(MAKE) --no-print-directory -j2 --output-sync=target run-asan build-tsan
	@$(MAKE) --no-print-directory run-tsan
	$(STAGE)

test-main: build
	@$(MAKE) --no-print-directory run-main

run-main:
	$(STAGE)
	cd $(BUILD) && $(XVFB) ctest -j $(JOBS) --output-on-failure --timeout 900
	$(STAGE)

# Hostile input, odd block lengths and the audio path under AddressSanitizer, UBSan and
# LeakSanitizer (the tests' environment turns it on, with tests/support/lsan.supp). The plug-in's
# bundles and the Standalone are built too: the host tests load them as a host would.
test-asan: deps build-asan
	@$(MAKE) --no-print-directory run-asan

build-asan:
	$(STAGE)
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) $(SANITIZER_BUILD) -DORVANE_SANITIZER=address
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target framework_tests engine_tests editor_tests concurrency_tests \
	    host_tests OrvaneDynamicEQ_Standalone
	$(STAGE)

run-asan:
	$(STAGE)
	cd $(ASAN_BUILD) && $(XVFB) ctest -j $(JOBS) --output-on-failure \
	    --timeout 1800 -L 'framework|engine|editor|concurrency|host'
	$(STAGE)

# The tests in files named *Concurrency*Test.cpp, whatever their folder, run threads against the
# audio thread; they form the one executable this build compiles.
test-tsan: deps build-tsan
	@$(MAKE) --no-print-directory run-tsan

build-tsan:
	$(STAGE)
	cmake -S . -B $(TSAN_BUILD) $(CMAKE_GEN) $(SANITIZER_BUILD) -DORVANE_SANITIZER=thread
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target concurrency_tests
	$(STAGE)

run-tsan:
	$(STAGE)
	cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" $(NO_ASLR) $(XVFB) \
	    ctest -j $(JOBS) --output-on-failure --timeout 1800 -L concurrency
	$(STAGE)

# The engine and framework sources compile for arm64 with Debian's cross compiler (compiled, not
# linked; not part of `make test`). The native configuration provides each source's flags.
check-arm64:
	@scripts/install-deps.sh arm64
	cmake -S . -B $(ARM64_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_TESTS=OFF \
	    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
	cmake -DBUILD_DIR=$(CURDIR)/$(ARM64_BUILD) -DSOURCE_DIR=$(CURDIR) -DCOMPILER=aarch64-linux-gnu-g++ \
	    -P cmake/CheckArm64.cmake

install: build
	scripts/install-plugin.sh $(BUILD)

run: install
	scripts/run-standalone.sh $(BUILD)

# A build of its own, so that benchmarking never reconfigures the test build.
bench: deps-bench
	cmake -S . -B $(BENCH_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_BENCH=ON -DORVANE_BUILD_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	scripts/run-benchmarks.sh $(BENCH_BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(ARM64_BUILD)
