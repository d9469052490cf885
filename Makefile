# make run: build and start the client.  make test: build and run every test.
JOBS ?= $(shell nproc)
BUILD ?= build
PREFIX ?= /usr/local

.PHONY: run test build deps bench deb install uninstall clean

deps:
	@scripts/deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	scripts/run.sh $(BUILD)/tessera

test: deps
	scripts/test.sh

bench: build
	bench/run.sh $(BUILD)

# $(BUILD)/tessera_<version>_<arch>.deb
deb: build
	cd $(BUILD) && cpack -G DEB

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Removes what the last install put in place.
uninstall:
	scripts/uninstall.sh $(BUILD)/install_manifest.txt

clean:
	rm -rf build build-asan build-tsan
