# Entry points: `make demo` and `make test` on a fresh Debian 12 machine.
BUILD    ?= build
FUZZ     ?= build-fuzz
ASAN     ?= build-asan
JOBS     ?= $(shell nproc)
INSTALL  := packaging/install-packages.sh
# The sub-makes of CMake's build say nothing of the directories they enter.
MAKEFLAGS += --no-print-directory

.PHONY: deps build test demo bench fuzz check-asan package clean

# Fuzzing and benchmarks install their own packages, so that `make demo` stays light.
deps:
	@$(INSTALL) packaging/debian-packages.txt

# Configured without a line per compiled file: a build shows its warnings and errors.
$(BUILD)/CMakeCache.txt:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_RULE_MESSAGES=OFF >/dev/null

build: deps $(BUILD)/CMakeCache.txt
	@echo "building in $(BUILD)/ ($(JOBS) jobs); warnings and errors, if any, follow"
	@cmake --build $(BUILD) -j $(JOBS)
	@echo "built: $(BUILD)/bin/morlo, $(BUILD)/lib/libvantor.so, $(BUILD)/bin/morlo-probe and the tests"

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)

demo: build
	tools/demo.sh $(BUILD)

bench: build
	@$(INSTALL) packaging/debian-packages-bench.txt
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy $$b; done

fuzz: deps
	@$(INSTALL) packaging/debian-packages-fuzz.txt
	cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMORLO_FUZZ=ON
	cmake --build $(FUZZ) -j $(JOBS) --target fuzzers

# The whole tree with AddressSanitizer (leak check on) and UndefinedBehaviorSanitizer;
# any report fails its test. Library-internal leaks are suppressed in tests/sanitizers.
# The package test is left out: a package of sanitized binaries is none to ship.
SANITIZE := -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
SAN_DIR  := $(CURDIR)/tests/sanitizers
SAN_ENV  := ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1 \
            LSAN_OPTIONS=suppressions=$(SAN_DIR)/lsan.supp:print_suppressions=0 \
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

$(ASAN)/CMakeCache.txt:
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS="$(SANITIZE)" \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE)" -DCMAKE_SHARED_LINKER_FLAGS="$(SANITIZE)"

check-asan: deps $(ASAN)/CMakeCache.txt
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && $(SAN_ENV) QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
	  ctest --output-on-failure -j $(JOBS) -E '^packaging_'

# The Debian package and its -dbgsym debug info, in $(BUILD)/.
package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD) $(FUZZ) $(ASAN)
