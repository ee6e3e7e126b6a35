# Two commands for a newcomer: `make run` and `make test` (see README.md).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Debian packages the build and the tests need.
PACKAGES := cmake make g++ pkg-config gzip libncurses-dev libsdl2-dev libpng-dev \
            googletest libgtest-dev libbenchmark-dev console-setup-linux tmux xvfb xdotool \
            strace

# `make fuzz` also needs clang, its libFuzzer and sanitizer runtimes, and llvm-symbolizer
# for readable reports.
FUZZ_PACKAGES := clang libclang-rt-14-dev llvm-14

SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= fuzz-build
FUZZ_SECONDS ?= 60

.PHONY: deps deps-fuzz build run test sanitize fuzz bench clean

# Installs those of the Debian packages $(1) that are missing.
install-packages = missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" -eq 0 ]; then SUDO=; else SUDO=sudo; fi; \
	  $$SUDO apt-get update && \
	  $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi

deps:
	@$(call install-packages,$(PACKAGES))

deps-fuzz: deps
	@$(call install-packages,$(FUZZ_PACKAGES))

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@test -e $(BUILD)/plx.cfg || cp examples/plx.cfg $(BUILD)/plx.cfg
	$(BUILD)/plx_cfg

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer. What
# D-Bus and X11 keep allocated to the end (reached when SDL2 opens a window) is theirs.
LEAKS_NOT_OURS := libdbus-1.so libX11.so
sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLX_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	printf 'leak:%s\n' $(LEAKS_NOT_OURS) > $(SANITIZE_BUILD)/leaks_not_ours.supp
	cd $(SANITIZE_BUILD) && LSAN_OPTIONS=suppressions=$$PWD/leaks_not_ours.supp \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The configuration reader and the whole start-up under libFuzzer for FUZZ_SECONDS.
fuzz: deps-fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DPLX_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_startup
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The figures of the README, measured on this machine.
bench: build
	bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
