# The set-up a fresh Debian 12 machine needs, the build, and the everyday commands. Each target
# installs only the Debian packages it needs (make deps FOR=<target> installs them alone).
BUILD_DIR ?= build
FILE ?= demo/ode_to_joy.mid
FUZZ_SECONDS ?= 120
FOR ?= test

# Debian packages, kept apart by who needs them.
# Playing: the decoders and outputs of every supported type, the MIDI soundfont, the font.
RUN_PACKAGES := gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad \
	gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-x gstreamer1.0-gl \
	gstreamer1.0-pulseaudio libfluidsynth3 fluid-soundfont-gm fonts-ipafont-gothic
# Building the program.
BUILD_PACKAGES := cmake g++ make pkg-config qt6-base-dev libx11-dev libxss-dev libxcb1-dev \
	libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libfluidsynth-dev libtag1-dev
# Making and checking the .deb.
PACKAGE_PACKAGES := dpkg-dev file binutils lintian appstream desktop-file-utils man-db \
	shared-mime-info
# The tests (and the benchmarks' build): GoogleTest, Benchmark, a private X server with its
# monitors (xrandr), a window manager and a panel, bus and sound server, the accessibility bus
# and a client of it, the peer the lyric tests compare with, and the package checks.
TEST_PACKAGES := python3 libgtest-dev libgmock-dev libbenchmark-dev \
	xvfb xauth xdotool x11-utils x11-apps x11-xserver-utils openbox tint2 dbus libglib2.0-bin \
	playerctl ffmpeg pulseaudio pulseaudio-utils at-spi2-core python3-gi gir1.2-atspi-2.0 \
	$(PACKAGE_PACKAGES)
# The peers the benchmarks compare with.
BENCH_PACKAGES := gstreamer1.0-tools gstreamer1.0-plugins-base-apps mpv
FUZZ_PACKAGES := clang libclang-rt-14-dev
FORMAT_PACKAGES := clang-format

NEEDS_run := $(RUN_PACKAGES) $(BUILD_PACKAGES)
NEEDS_package := $(RUN_PACKAGES) $(BUILD_PACKAGES) $(PACKAGE_PACKAGES)
NEEDS_test := $(RUN_PACKAGES) $(BUILD_PACKAGES) $(TEST_PACKAGES)
NEEDS_bench := $(NEEDS_test) $(BENCH_PACKAGES)
NEEDS_fuzz := $(RUN_PACKAGES) $(BUILD_PACKAGES) $(FUZZ_PACKAGES)
NEEDS_format := $(FORMAT_PACKAGES)
NEEDS_format-check := $(FORMAT_PACKAGES)
NEEDS_sanitize := $(NEEDS_test)

# apt-get needs root: through sudo for everyone else.
SUDO := $(if $(filter 0,$(shell id -u)),,sudo)
APT_INSTALL := $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
	--no-install-recommends

# The program alone (make run, make package) or everything (make test, make bench).
PROGRAM_ONLY := -DQUILLBOX_BUILD_TESTS=OFF -DQUILLBOX_BUILD_BENCH=OFF
EVERYTHING := -DQUILLBOX_BUILD_TESTS=ON -DQUILLBOX_BUILD_BENCH=ON

# deps-<target> are pattern rules: make never looks for a rule of a phony target.
.PHONY: help deps \
	run package test sanitize bench fuzz format format-check clean

# A bare make installs nothing: it names the targets.
.DEFAULT_GOAL := help
help:
	@echo "make run [FILE=path]  install what is missing, build the player and play FILE (the demo song)"
	@echo "make test             install what is missing, build everything and run every test"
	@echo "make sanitize         the tests again under AddressSanitizer, LeakSanitizer and UBSan"
	@echo "make bench            the benchmarks and the comparisons with other players"
	@echo "make fuzz             every fuzz target for FUZZ_SECONDS (120) each"
	@echo "make package          build the .deb in $(BUILD_DIR)"
	@echo "make format           format every tracked source with clang-format"
	@echo "make format-check     fail when clang-format would change a tracked source"
	@echo "make deps FOR=target  install only what that target needs"

deps: deps-$(FOR)

# Installs what is missing of the list; when apt-get fails, tries each package alone and names
# the ones that would not install.
deps-%:
	@case "$*" in run|package|test|sanitize|bench|fuzz|format|format-check) ;; \
		*) echo "make deps: FOR must be run, package, test, sanitize, bench, fuzz or format" >&2; exit 2;; \
	esac; \
	missing=$$(for p in $(NEEDS_$*); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	done); \
	[ -z "$$missing" ] && exit 0; \
	if [ -n "$(SUDO)" ] && ! command -v sudo >/dev/null; then \
		echo "make deps: these packages are missing and sudo is not installed; install them as root:" $$missing >&2; \
		exit 1; \
	fi; \
	echo "Installing:" $$missing; \
	$(SUDO) apt-get update -qq || { echo "make deps: apt-get update failed" >&2; exit 1; }; \
	$(APT_INSTALL) $$missing && exit 0; \
	failed=$$(for p in $$missing; do $(APT_INSTALL) $$p >/dev/null 2>&1 || echo $$p; done); \
	echo "make deps: could not install:" $${failed:-$$missing} >&2; \
	exit 1

run: deps-run
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(PROGRAM_ONLY)
	cmake --build $(BUILD_DIR) -j$$(nproc) --target quillbox
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
		echo "quillbox needs a desktop: no X or Wayland display is set (DISPLAY is empty)."; \
		echo "On a machine without one, try: xvfb-run -a $(BUILD_DIR)/quillbox $(FILE)"; \
		exit 1; \
	fi
	$(BUILD_DIR)/quillbox $(FILE)

# The .deb lands in $(BUILD_DIR): apt-get install ./$(BUILD_DIR)/quillbox_*.deb
package: deps-package
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(PROGRAM_ONLY)
	cmake --build $(BUILD_DIR) -j$$(nproc)
	cd $(BUILD_DIR) && cpack -G DEB

test: deps-test
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(EVERYTHING)
	cmake --build $(BUILD_DIR) -j$$(nproc)
	cd $(BUILD_DIR) && ctest --output-on-failure -j2

# The whole suite built with AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer in
# a build folder of its own. The options apply while building too: test discovery runs the test
# programs. What the libraries allocate while they load is not reported as a leak
# (tests/sanitize/load_time_allocations.cpp); third-party leaks are suppressed one by one, each
# with its reason, in tests/sanitize/lsan_suppressions.txt.
SANITIZE_DIR ?= build-sanitize
sanitize: export ASAN_OPTIONS = detect_leaks=1:check_initialization_order=1:strict_init_order=1
sanitize: export LSAN_OPTIONS = suppressions=$(CURDIR)/tests/sanitize/lsan_suppressions.txt
sanitize: export UBSAN_OPTIONS = print_stacktrace=1:halt_on_error=1
sanitize: deps-sanitize
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLBOX_SANITIZE=ON \
		-DQUILLBOX_BUILD_TESTS=ON -DQUILLBOX_BUILD_BENCH=OFF
	cmake --build $(SANITIZE_DIR) -j$$(nproc)
	cd $(SANITIZE_DIR) && ctest --output-on-failure -j2

bench: deps-bench
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(EVERYTHING)
	cmake --build $(BUILD_DIR) -j$$(nproc)
	$(BUILD_DIR)/bench/quillbox_channel_bench
	$(BUILD_DIR)/bench/quillbox_service_bench
	$(BUILD_DIR)/bench/quillbox_riff_scan_bench
	bench/lyrics_bench.sh $(BUILD_DIR)
	bench/compare_with_gst_play.sh $(BUILD_DIR)
	bench/compare_video_with_gst_play.sh $(BUILD_DIR)
	bench/compare_with_peers.sh $(BUILD_DIR)

fuzz: deps-fuzz
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DQUILLBOX_FUZZ=ON $(PROGRAM_ONLY)
	cmake --build build-fuzz -j$$(nproc) --target quillbox_fuzzers
	tests/fuzz/run_fuzzers.sh build-fuzz $(FUZZ_SECONDS)

format: deps-format
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# CI runs this first, so that a change never carries a reformat of lines it did not touch.
format-check: deps-format
	clang-format --dry-run -Werror $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) build-fuzz
