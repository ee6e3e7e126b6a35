# Two commands for a newcomer: `make run` and `make test` (see README.md).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Warnings as errors, as CI builds: make test WERROR=ON.
WERROR ?= OFF

# Debian packages that building and running the editor need.
RUN_PACKAGES := cmake make g++ pkg-config gzip libncurses-dev libsdl2-dev libpng-dev \
                console-setup-linux
# Those the tests and the measurements need besides: GoogleTest, Google Benchmark, the
# terminal and desktop the sessions run in, groff for the manual page, strace for what
# Save asks of the system, ncurses-term for the terminfo entries of the terminals tried
# (xterm-16color, st-256color), ansible-core for the playbook run on a fleet of hosts;
# and the peers the measurements compare with: dialog, whiptail and nano (which a minimal
# Debian root lacks, whatever their priority).
TEST_PACKAGES := googletest libgtest-dev libbenchmark-dev tmux xvfb xdotool groff strace \
                 ncurses-term ansible-core dialog whiptail nano
PACKAGES := $(RUN_PACKAGES) $(TEST_PACKAGES)
# `make package`: CPack's DEB generator takes the dependencies from dpkg-shlibdeps, and
# finds the programs to ask about with file; lintian checks the two packages.
PACKAGE_PACKAGES := dpkg-dev file lintian
# CI alone (.ci/run): mmdebstrap builds the fresh Debian root that `make test` runs in.
CI_PACKAGES := mmdebstrap
# `make deps-try`, for trying the editor by hand as people run it and for the README's
# screenshots: the terminal emulators (under Xvfb), xwd to take a window's picture and
# netpbm to turn it into PNG. No build and no test needs them.
TRY_PACKAGES := xterm rxvt-unicode stterm mlterm x11-apps netpbm

# `make fuzz` also needs clang, its libFuzzer and sanitizer runtimes, and llvm-symbolizer
# for readable reports.
FUZZ_PACKAGES := clang libclang-rt-14-dev llvm-14

# `make format-check`: every tracked .cpp and .h as clang-format writes it (.ci/format_check).
FORMAT_PACKAGES := clang-format

SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= fuzz-build
FUZZ_SECONDS ?= 60
PACKAGE_BUILD ?= build-package

.PHONY: format-check deps deps-run deps-fuzz deps-package deps-ci deps-try build build-run run test sanitize fuzz \
        bench package clean

# Installs those of the Debian packages $(1) that are missing: as root with apt-get itself,
# otherwise through sudo where there is one; without it, one line says what to install.
install-packages = missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" -eq 0 ]; then as=; \
	  elif command -v sudo >/dev/null 2>&1; then as=sudo; \
	  else echo "make: missing Debian packages; install them as root: apt-get install$$missing" >&2; exit 1; fi; \
	  echo "Installing:$$missing"; \
	  $$as apt-get update && \
	  $$as env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi

deps-run:
	@$(call install-packages,$(RUN_PACKAGES))

deps:
	@$(call install-packages,$(PACKAGES))

deps-fuzz: deps
	@$(call install-packages,$(FUZZ_PACKAGES))

format-check:
	@$(call install-packages,$(FORMAT_PACKAGES))
	.ci/format_check

deps-package: deps-run
	@$(call install-packages,$(PACKAGE_PACKAGES))

deps-ci:
	@$(call install-packages,$(CI_PACKAGES))

deps-try: deps
	@$(call install-packages,$(TRY_PACKAGES))

# The program alone, without the tests and the measurements.
build-run: deps-run
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DBUILD_TESTING=OFF -DPLX_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DBUILD_TESTING=ON -DPLX_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

# `make run` edits $(RUN_DIR)/plx.cfg, a directory of the checkout that `make clean` leaves
# alone, starting from a copy of the example.
RUN_DIR ?= run
run: build-run
	@mkdir -p $(RUN_DIR)
	@test -e $(RUN_DIR)/plx.cfg || cp examples/plx.cfg $(RUN_DIR)/plx.cfg
	@echo "make run: editing $(RUN_DIR)/plx.cfg (make clean leaves it)"
	$(BUILD)/plx_cfg --dir=$(RUN_DIR)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer. What
# D-Bus and X11 keep allocated to the end (reached when SDL2 opens a window) is theirs, and
# is passed over in silence: tests read the program's standard error whole.
LEAKS_NOT_OURS := libdbus-1.so libX11.so
sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLX_SANITIZE=ON \
	  -DBUILD_TESTING=ON -DPLX_WERROR=$(WERROR)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	printf 'leak:%s\n' $(LEAKS_NOT_OURS) > $(SANITIZE_BUILD)/leaks_not_ours.supp
	cd $(SANITIZE_BUILD) && LSAN_OPTIONS=suppressions=$$PWD/leaks_not_ours.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The configuration reader and the whole start-up under libFuzzer for FUZZ_SECONDS.
fuzz: deps-fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DPLX_FUZZ=ON \
	  -DBUILD_TESTING=ON -DPLX_WERROR=$(WERROR)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_startup
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The figures of the README, measured on this machine.
bench: build
	bench/run.sh $(BUILD)

# The Debian packages, for /usr, built as the tests build it (and stripped): plx-cfg (the
# program, its terminal module, the manual page, the example) and plx-cfg-window (the window
# module). lintian checks both; the .debs are left in $(PACKAGE_BUILD).
package: deps-package
	rm -f $(PACKAGE_BUILD)/*.deb
	cmake -S . -B $(PACKAGE_BUILD) $(CMAKE_FLAGS) -DCMAKE_INSTALL_PREFIX=/usr \
	  -DPLX_DEBIAN_PACKAGES=ON -DBUILD_TESTING=OFF -DPLX_WERROR=$(WERROR)
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB
	lintian --fail-on error $(PACKAGE_BUILD)/*.deb
	@ls $(PACKAGE_BUILD)/*.deb

# Never a plx.cfg: the one an older `make run` kept in $(BUILD) moves to $(RUN_DIR) (when
# none is there yet), and any other stops the cleaning until it is moved away.
BUILD_DIRS := $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD)
clean:
	@if [ -f $(BUILD)/plx.cfg ] && [ ! -e $(RUN_DIR)/plx.cfg ]; then \
	  mkdir -p $(RUN_DIR) && mv $(BUILD)/plx.cfg $(RUN_DIR)/plx.cfg && \
	  echo "make clean: kept $(BUILD)/plx.cfg as $(RUN_DIR)/plx.cfg"; \
	fi; \
	kept=$$(find $(BUILD_DIRS) -maxdepth 1 -name 'plx.cfg*' 2>/dev/null); \
	if [ -n "$$kept" ]; then \
	  echo "make clean: not removing edits; move them away first:" $$kept >&2; exit 1; \
	fi
	rm -rf $(BUILD_DIRS)
