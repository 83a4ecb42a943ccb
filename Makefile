# The two set-up commands: `make run` and `make test`.
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs for `make fuzz`; `make test` runs a short round.
FUZZ_SECONDS ?= 60
FUZZ_TEST_SECONDS ?= 20
JOBS ?= $(shell nproc)

.PHONY: all deps build run package test test-release test-sanitize test-tsan test-fuzz fuzz fuzz-build bench bench-big-files bench-hostile bench-archives bench-exit bench-export bench-ansi bench-png bench-thumbnail bench-start clean

all: build

deps:
	@bash tools/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/vorn-viewer

# The Debian package, built with CPack: $(BUILD)/vorn-viewer_VERSION-1_ARCH.deb.
package: build
	cmake --build $(BUILD) --target package

test-release: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON -DVORN_BUILD_BENCH=OFF

test-sanitize: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
	  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

$(TSAN_BUILD)/build.ninja:
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_TSAN=ON -DVORN_BUILD_BENCH=OFF

test-tsan: deps $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && SDL_AUDIODRIVER=dummy TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -L threads -j $(JOBS)

# Fuzz targets: a clang build with libFuzzer, AddressSanitizer and UBSan.
$(FUZZ_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORN_FUZZ=ON

fuzz-build: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all

# Runs each fuzz target for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=1800).
fuzz: fuzz-build
	tools/run_fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

test-fuzz: fuzz-build
	tools/run_fuzz.sh $(FUZZ_BUILD) $(FUZZ_TEST_SECONDS)

# The whole suite: the thread-sanitizer build, the address/UB-sanitizer build,
# a short fuzz round, then the release build.
test: test-tsan test-sanitize test-fuzz test-release

# Our player against libopenmpt and libxmp (installed here), instruction
# counts under callgrind, vorn-render against openmpt123 as whole programs,
# start-up and playing costs, and the viewer's start-up time and memory. Run
# it on an otherwise quiet machine where possible. MODULES adds module files
# to the built-in ones (make bench MODULES="a.xm b.xm"); by default the
# real-world modules in ../shared/modules, where that folder exists.
MODULES ?= $(wildcard ../shared/modules/*.xm)
bench:
	VORN_BENCH_DEPS=1 bash tools/install-deps.sh
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target compare
	SDL_AUDIODRIVER=dummy ./$(BUILD)/bench/compare $(if $(strip $(MODULES)),--module $(MODULES))

# The viewer opening big files: time to the window, to the end, peak memory.
bench-big-files:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target big_file_bench
	./$(BUILD)/bench/big_file_bench

# Small ANSI files that once froze the viewer, and a sparse 8 GB file read as
# GBK: each export in under 1 s within 1.5 x the file plus 64 MB, and the
# window's event loop never waiting over 100 ms while it opens them.
bench-hostile:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target hostile_ansi_bench vorn-viewer vorn-picture-export
	./$(BUILD)/bench/hostile_ansi_bench ./$(BUILD)/vorn-viewer

# Packs: a 200-file art zip listed and read, a 1 GB zip of small files listed
# from its file (under 300 MB resident) and a 10 GB bomb entry refused (under
# 1 s, under 100 MB more), in a scratch folder deleted after.
bench-archives:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target archive_bench
	./$(BUILD)/bench/archive_bench

# ANSI art as the viewer draws it against ansilove, cell by cell: the classic
# pieces in ../shared/ansi and our own art. ANSI_KEEP=DIR keeps the pictures.
bench-ansi:
	VORN_ANSI_BENCH_DEPS=1 bash tools/install-deps.sh
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target ansi_compare
	./$(BUILD)/bench/ansi_compare $(if $(ANSI_KEEP),--keep $(ANSI_KEEP))

# The PNG export against ansilove on 18 files of our own: one process a file
# and the batch form, wall time (median of 5), peak memory, PNG bytes.
bench-png:
	VORN_ANSI_BENCH_DEPS=1 bash tools/install-deps.sh
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target vorn-viewer
	python3 bench/png_bench.py $(BUILD)/vorn-viewer

# The thumbnailer (vorn-viewer --thumbnail 256) against ansilove on the same
# 18 files, one process a file: median wall time, peak memory.
bench-thumbnail:
	VORN_ANSI_BENCH_DEPS=1 bash tools/install-deps.sh
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target vorn-viewer
	python3 bench/thumbnail_bench.py $(BUILD)/vorn-viewer

# The command-line exports of a 500 MB art file and a 1 GB single line: wall
# time and peak memory, beside the window opening the same files.
bench-export:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target vorn-viewer big_file_bench
	bash bench/export_bench.sh $(BUILD)/vorn-viewer $(BUILD)/bench/big_file_bench

# The viewer's exit with the music playing and text copied and read back:
# milliseconds from Ctrl+X to the window gone and to the process ended, with
# no clipboard manager, with one that takes the text, and with one that
# never answers.
bench-exit:
	VORN_BENCH_DEPS=1 bash tools/install-deps.sh
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target vorn-viewer
	bash bench/exit_bench.sh $(BUILD)/vorn-viewer 5
	bash bench/exit_bench.sh $(BUILD)/vorn-viewer 5 --manager
	bash bench/exit_bench.sh $(BUILD)/vorn-viewer 5 --mute-manager

# The viewer's start to its main window mapped and painted, on a private
# Xvfb: START_OLD (a viewer built before a change, e.g. a copy of an older
# build/vorn-viewer) against this build, in turns, START_RUNS times each,
# with a fresh settings folder and with a kept settings file. Without
# START_OLD this build alone.
START_RUNS ?= 15
bench-start:
	VORN_BENCH_DEPS=1 bash tools/install-deps.sh
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target vorn-viewer start_bench
	./$(BUILD)/bench/start_bench --runs $(START_RUNS) $(START_OLD) $(BUILD)/vorn-viewer

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
