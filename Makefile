# The set-up a fresh Debian 12 machine needs, the build, and the two everyday commands.
BUILD_DIR ?= build
FILE ?= demo/ode_to_joy.mid
FUZZ_SECONDS ?= 120

# Every Debian package the build, the program and the tests need.
PACKAGES := cmake g++ make pkg-config clang clang-format libclang-rt-14-dev \
	qt6-base-dev libx11-dev libxss-dev python3 \
	libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev \
	gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad \
	gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-x gstreamer1.0-gl \
	gstreamer1.0-tools gstreamer1.0-plugins-base-apps \
	libfluidsynth-dev fluid-soundfont-gm fonts-ipafont-gothic \
	libgtest-dev libgmock-dev libbenchmark-dev \
	xvfb xauth xdotool x11-utils x11-apps ffmpeg \
	pulseaudio pulseaudio-utils mpv

.PHONY: deps build run test bench fuzz format clean

deps:
	@missing=$$(for p in $(PACKAGES); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
		echo "Installing:" $$missing; \
		apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
			apt-get install -y -qq --no-install-recommends $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j$$(nproc)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
		echo "quillbox needs a desktop: no X or Wayland display is set (DISPLAY is empty)."; \
		echo "On a machine without one, try: xvfb-run -a $(BUILD_DIR)/quillbox $(FILE)"; \
		exit 1; \
	fi
	$(BUILD_DIR)/quillbox $(FILE)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j2

bench: build
	$(BUILD_DIR)/bench/quillbox_service_bench
	bench/compare_with_gst_play.sh $(BUILD_DIR)
	bench/compare_with_peers.sh $(BUILD_DIR)

fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DQUILLBOX_FUZZ=ON -DQUILLBOX_BUILD_TESTS=OFF -DQUILLBOX_BUILD_BENCH=OFF
	cmake --build build-fuzz -j$$(nproc) --target fuzz_riff_info fuzz_id3v1_tail
	mkdir -p fuzz-out/riff fuzz-out/id3
	build-fuzz/tests/fuzz/fuzz_riff_info -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
		fuzz-out/riff tests/fixtures/riff
	build-fuzz/tests/fuzz/fuzz_id3v1_tail -max_total_time=$(FUZZ_SECONDS) fuzz-out/id3

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) build-fuzz
