# The front door. Every target installs what is missing first, so a fresh machine needs only `make test`.
.PHONY: all deps build test test-unit test-asan test-e2e run bench fuzz install package clean

PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
DEB_PACKAGES := cmake ninja-build pkg-config g++ clang libclang-rt-14-dev libpng-dev zlib1g-dev \
  libfreetype-dev libfontconfig-dev libsdl2-dev fonts-wqy-zenhei libgtest-dev libbenchmark-dev \
  xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick openbox xclip libx11-dev libxfixes-dev \
  adwaita-icon-theme dpkg-dev file lintian desktop-file-utils appstream \
  libatk1.0-dev libatk-bridge2.0-dev at-spi2-core dbus python3-pyatspi orca

all: build

deps:
	@missing=$$(for p in $(DEB_PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing >/dev/null; \
	fi

build: deps
	cmake --preset release >/dev/null
	cmake --build build -j $(JOBS)

test: build
	bash tools/test.sh

# Only the program itself is built here (the suite, benchmarks and soak tools are left for
# `make build`), so the window comes up soon after the packages are in.
run: deps
	cmake --preset release >/dev/null
	cmake --build build -j $(JOBS) --target quillmark
	bash tools/run.sh

bench: build
	bash tools/bench.sh

fuzz: deps
	bash tools/fuzz.sh $(FUZZ_SECONDS)

install: build
	cmake --install build --prefix $(PREFIX)

# The Debian package of the release build: build/quillmark_<version>_<arch>.deb.
package: build
	bash packaging/build_deb.sh build

clean:
	rm -rf build build-debug build-asan build-fuzz
