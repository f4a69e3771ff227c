# The two set-up commands: `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
WINDOWS_BUILD ?= build-windows
# Where the libraries and Qt built for Windows are kept between builds.
WINDOWS_SDK ?= $(HOME)/.cache/torv-windows
# What every build for Windows is configured with.
WINDOWS_CMAKE = -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DTORV_WINDOWS_PREFIX=$(WINDOWS_SDK)/prefix -DTORV_BUILD_BENCH=OFF
# The tests' own Wine prefix, and the programs of Debian's wine64.
WINE_ENV = WINEDEBUG=-all WINEPREFIX=$(abspath $(WINDOWS_BUILD))/wine
WINE = /usr/lib/wine
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: deps configure build run test test-release test-asan windows-test windows windows-app-test \
        bench fuzz format clean package

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/app/torv

test: test-release test-asan windows-test

test-release: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTORV_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/torv-bench
	$(BUILD)/bench/torv-hindcast-bench
	$(BUILD)/bench/torv-hindcast-study
	QT_QPA_PLATFORM=offscreen $(BUILD)/bench/torv-error-box-bench
	QT_QPA_PLATFORM=offscreen $(BUILD)/bench/torv-chart-bench
	$(BUILD)/bench/torv-hostile-bench
	QT_QPA_PLATFORM=offscreen $(BUILD)/bench/torv-session-folder-bench

# Everything but the window cross-built for 64-bit Windows, with the
# libraries built from Debian's sources into $(WINDOWS_SDK), and the tests
# run under Wine, in a Wine prefix of their own.
windows-test:
	@./scripts/install-windows-deps.sh
	@./scripts/windows/build-libs.sh $(WINDOWS_SDK)
	@cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WINDOWS_CMAKE) \
	    -DTORV_BUILD_UI=OFF >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@# One Wine server, and one set of Wine's own services, for the whole
	@# run: started once, before the prefix is made, with their output away
	@# from the tests' (a service holding a test's output would keep ctest
	@# waiting), and ended after. Started afresh for each test, a test could
	@# fail to start while the server of the one before shut down.
	@mkdir -p $(abspath $(WINDOWS_BUILD))/wine
	@$(WINE_ENV) $(WINE)/wineserver -k 2>/dev/null || true
	@$(WINE_ENV) $(WINE)/wineserver -p
	@$(WINE_ENV) $(WINE)/wine64 wineboot --init >/dev/null 2>&1
	$(WINE_ENV) ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS) --timeout 900; \
	    status=$$?; $(WINE_ENV) $(WINE)/wineserver -k; exit $$status

# torv for Windows: Qt and the libraries cross-built once into $(WINDOWS_SDK)
# (Qt takes 20 to 40 minutes the first time), then torv.exe and torv-cli.exe,
# laid out with their DLLs and packed as an installer and a portable zip in
# $(WINDOWS_APP_BUILD).
WINDOWS_APP_BUILD ?= build-windows-app
VERSION := $(shell awk '/^project.torv VERSION/ {print $$3}' CMakeLists.txt)
windows:
	@./scripts/install-windows-deps.sh
	@./scripts/install-packages.sh nsis qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
	@./scripts/windows/build-libs.sh $(WINDOWS_SDK)
	@./scripts/windows/build-qt.sh $(WINDOWS_SDK)
	@cmake -S . -B $(WINDOWS_APP_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(WINDOWS_CMAKE) \
	    -DTORV_WINDOWS_STATIC=OFF \
	    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >/dev/null
	@cmake --build $(WINDOWS_APP_BUILD) -j $(JOBS) --target torv torv-cli
	@./scripts/windows/assemble.sh $(WINDOWS_SDK) $(WINDOWS_APP_BUILD) \
	    $(WINDOWS_APP_BUILD)/torv-$(VERSION)-windows-x64
	@cd $(WINDOWS_APP_BUILD) && rm -f torv-$(VERSION)-windows-x64.zip && \
	    cmake -E tar cf torv-$(VERSION)-windows-x64.zip --format=zip torv-$(VERSION)-windows-x64
	@makensis -V2 -DVERSION=$(VERSION) \
	    -DSOURCE=$(abspath $(WINDOWS_APP_BUILD))/torv-$(VERSION)-windows-x64 \
	    -DOUTFILE=$(abspath $(WINDOWS_APP_BUILD))/torv-$(VERSION)-windows-x64-setup.exe \
	    data/windows/torv.nsi
	@ls -l $(WINDOWS_APP_BUILD)/torv-$(VERSION)-windows-x64.zip \
	    $(WINDOWS_APP_BUILD)/torv-$(VERSION)-windows-x64-setup.exe

# What make windows-test cannot reach without Qt for Windows, under Wine: work
# on Qt's thread pool at the calculation's precision, the example's report
# against the Linux build's, and the registry after an install and uninstall.
windows-app-test: windows build
	@./scripts/install-packages.sh poppler-utils
	@./scripts/windows/app-test.sh $(WINDOWS_SDK) $(WINDOWS_APP_BUILD) \
	    $(WINDOWS_APP_BUILD)/torv-$(VERSION)-windows-x64 \
	    $(WINDOWS_APP_BUILD)/torv-$(VERSION)-windows-x64-setup.exe $(BUILD)

# A Debian package of the release build: $(BUILD)/torv_<version>_<arch>.deb
package: build
	@cmake --build $(BUILD) --target package
	@ls $(BUILD)/torv_*.deb

fuzz: deps
	@./scripts/fuzz.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WINDOWS_BUILD) $(WINDOWS_APP_BUILD)
