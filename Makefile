# The front door. Every target installs what is missing first, so a fresh machine needs only `make test`.
.PHONY: all deps deps-desktops deps-bench build test test-desktops run bench fuzz install package clean

PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
DEB_PACKAGES := cmake ninja-build pkg-config g++ clang libclang-rt-14-dev libpng-dev zlib1g-dev \
  libfreetype-dev libfontconfig-dev libsdl2-dev fonts-wqy-zenhei libgtest-dev libbenchmark-dev \
  xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick openbox xclip libx11-dev libxfixes-dev \
  adwaita-icon-theme dpkg-dev file lintian desktop-file-utils appstream e2fsprogs \
  libatk1.0-dev libatk-bridge2.0-dev at-spi2-core dbus python3-pyatspi orca
# The window managers the real-window tests run under in `make test` (openbox above is the main
# one), and what their start-up and checks need: a private D-Bus for them, dbus-launch (to see that
# the program launches no bus), wmctrl (a fullscreen request). Their recommendations are not needed.
WM_PACKAGES := xfwm4 metacity icewm dbus dbus-x11 wmctrl
# The input methods the real-window tests type Chinese with (ibus with its pinyin, configured
# through dconf; fcitx5 with its pinyin). Their recommendations are not needed either.
IME_PACKAGES := ibus ibus-libpinyin dconf-cli fcitx5 fcitx5-chinese-addons
# kwin (with its Breeze frame) and mutter bring large package sets: only `make test-desktops`
# installs them.
DESKTOP_PACKAGES := kwin-x11 kwin-style-breeze mutter
# What `make bench` alone needs: the Pillow script it compares with, and /usr/bin/time for the
# real window's peak memory.
BENCH_PACKAGES := python3-pil time

# install_missing OPTIONS PACKAGES: apt-get installs those of PACKAGES that are not installed yet.
install_missing = missing=$$(for p in $(2); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  apt-get -o DPkg::Lock::Timeout=600 update -qq && DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq $(1) $$missing >/dev/null; \
	fi

all: build

deps:
	@$(call install_missing,,$(DEB_PACKAGES))
	@$(call install_missing,--no-install-recommends,$(WM_PACKAGES))
	@$(call install_missing,--no-install-recommends,$(IME_PACKAGES))

deps-desktops: deps
	@$(call install_missing,--no-install-recommends,$(DESKTOP_PACKAGES))

deps-bench: deps
	@$(call install_missing,--no-install-recommends,$(BENCH_PACKAGES))

build: deps
	cmake --preset release >/dev/null
	cmake --build build -j $(JOBS)

test: build
	bash tools/test.sh

# The placement, close, context-menu and keyboard scripts under all six window managers (openbox,
# xfwm4, metacity, icewm, kwin, mutter), after the whole real-window suite under openbox.
test-desktops: deps-desktops build
	DESK_MATRIX="xfwm4 metacity icewm kwin mutter" bash tests/desktop/run.sh

# Only the program itself is built here, with the probe that tells where its controls are (for the
# session shown without a display); the suite, benchmarks and soak tools are left for `make build`,
# so the window comes up soon after the packages are in.
run: deps
	cmake --preset release >/dev/null
	cmake --build build -j $(JOBS) --target quillmark layout_probe
	bash tools/run.sh

bench: deps-bench build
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
