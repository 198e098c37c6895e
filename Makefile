# Thin wrapper around CMake: `make run` and `make test` do all the set-up.
BUILD ?= build
JOBS  ?= $(shell nproc)
FUZZ_SECONDS ?= 60

PREFIX ?= /usr/local

# A compiler cache where one is installed: a second build of the same sources,
# in the same or another clone, takes the objects from it.
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
TIMED = $(CURDIR)/scripts/timed.sh

.PHONY: all deps build test run bench fuzz clean install install-udev package

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER)
	$(TIMED) build cmake --build $(BUILD) -j $(JOBS)

# After the whole suite, the whole program again under AddressSanitizer with
# UndefinedBehaviorSanitizer, and the library's job tests and the transport's
# exit under ThreadSanitizer; any sanitizer report fails its test.
test: build
	cd $(BUILD) && $(TIMED) tests ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFRAMEWISE_ASAN=ON $(LAUNCHER)
	$(TIMED) asan-build cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && $(TIMED) asan-tests ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(BUILD)-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFRAMEWISE_TSAN=ON $(LAUNCHER)
	$(TIMED) tsan-build cmake --build $(BUILD)-tsan -j $(JOBS) --target test_api_printer test_api_emulator test_hxlink
	cd $(BUILD)-tsan && $(TIMED) tsan-tests ctest --output-on-failure -j $(JOBS) -R 'PrintJob|EndToEnd|HxlinkTest.Exit'

run: build
	@scripts/run.sh $(BUILD)

bench:
	@scripts/install-deps.sh --bench
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DFRAMEWISE_BUILD_BENCH=ON -DFRAMEWISE_BUILD_TESTS=OFF
	cmake --build $(BUILD)-bench -j $(JOBS)
	@scripts/bench.sh $(BUILD)-bench

# Fuzzes the Exif reader, the picture loader (bitmaps and JPEG) and the
# configuration loader for FUZZ_SECONDS each; each corpus grows in
# $(BUILD)-fuzz/corpus/<target>, crashing inputs land in $(BUILD)-fuzz/crashes.
FUZZ_DIR = $(BUILD)-fuzz
fuzz:
	@scripts/install-deps.sh --fuzz
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFRAMEWISE_FUZZ=ON \
	  -DFRAMEWISE_BUILD_TESTS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_read_exif_param write_exif_seeds \
	  fuzz_picture_file write_picture_seeds fuzz_configuration
	$(FUZZ_DIR)/printerlib/exif/fuzz/write_exif_seeds $(FUZZ_DIR)/seeds/exif
	$(FUZZ_DIR)/app/imaging/fuzz/write_picture_seeds $(FUZZ_DIR)/seeds/pictures
	scripts/config-seeds.sh app/assets/conf $(FUZZ_DIR)/seeds/config
	mkdir -p $(FUZZ_DIR)/corpus/exif $(FUZZ_DIR)/corpus/pictures $(FUZZ_DIR)/corpus/config $(FUZZ_DIR)/crashes
	$(FUZZ_DIR)/printerlib/exif/fuzz/fuzz_read_exif_param -max_total_time=$(FUZZ_SECONDS) \
	  -max_len=65536 -dict=printerlib/exif/fuzz/exif.dict -artifact_prefix=$(FUZZ_DIR)/crashes/ \
	  $(FUZZ_DIR)/corpus/exif $(FUZZ_DIR)/seeds/exif
	$(FUZZ_DIR)/app/imaging/fuzz/fuzz_picture_file -max_total_time=$(FUZZ_SECONDS) \
	  -max_len=16384 -timeout=10 -artifact_prefix=$(FUZZ_DIR)/crashes/ \
	  $(FUZZ_DIR)/corpus/pictures $(FUZZ_DIR)/seeds/pictures
	$(FUZZ_DIR)/app/config/fuzz/fuzz_configuration -max_total_time=$(FUZZ_SECONDS) \
	  -max_len=1048576 -timeout=5 -dict=app/config/fuzz/config.dict -artifact_prefix=$(FUZZ_DIR)/crashes/ \
	  $(FUZZ_DIR)/corpus/config $(FUZZ_DIR)/seeds/config

# Installs the program, the library and the udev rule below PREFIX (DESTDIR
# honoured); without DESTDIR also the printer service's system user.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)
ifeq ($(DESTDIR),)
	-ldconfig
	-systemd-sysusers packaging/framewise-printer.sysusers
	-udevadm control --reload-rules && udevadm trigger --subsystem-match=usb
endif

# The Debian packages, from the build tree as it is, in $(BUILD)/debian-packages/.
package: build
	@scripts/install-deps.sh --package
	$(TIMED) package scripts/package.sh $(BUILD)

# Lets the desktop user open a printer on USB without root; run as root after a build.
install-udev:
	cmake --install $(BUILD) --prefix $(PREFIX) --component udev
	udevadm control --reload-rules && udevadm trigger --subsystem-match=usb || true

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-tsan $(BUILD)-bench $(BUILD)-fuzz
