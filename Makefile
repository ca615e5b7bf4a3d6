# The two commands a newcomer needs: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all deps configure build run test bench install package clean

all: build

deps:
	@tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/app/ZUDUVaro

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@bench/run-benchmarks.sh $(BUILD)

# Both programs, the menu entry, icons, metainfo, manual pages and completion under PREFIX
# (DESTDIR is honoured).
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package zuduvaro_<version>_<arch>.deb, left in this folder: `sudo apt install ./zuduvaro_*.deb`.
package: build
	@rm -rf $(BUILD)/deb
	@cpack -G DEB --config $(BUILD)/CPackConfig.cmake -B $(BUILD)/deb >/dev/null
	@cp $(BUILD)/deb/zuduvaro_*.deb .
	@ls zuduvaro_*.deb

clean:
	rm -rf $(BUILD)
