# make run: build and start the client.  make test: build and run every test.
JOBS ?= $(shell nproc)
BUILD ?= build
PREFIX ?= /usr/local

.PHONY: run test build deps bench fuzz deb install uninstall clean translations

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

# Every fuzz target for FUZZ_SECONDS (default 300) each.
fuzz: deps
	scripts/fuzz.sh $(FUZZ_SECONDS)

# Brings res/translations/*.ts up to date with the sources' texts (see README).
translations: deps
	scripts/translations.sh

# $(BUILD)/tessera_<version>_<arch>.deb
deb: build
	cd $(BUILD) && cpack -G DEB

# The list of what was installed is kept apart from CMake's own manifest, which every
# install (packaging and tests stage one) rewrites.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)
	cp $(BUILD)/install_manifest.txt $(BUILD)/installed_files.txt

# Removes what the last `make install` put in place.
uninstall:
	scripts/uninstall.sh $(BUILD)/installed_files.txt

clean:
	rm -rf build build-asan build-tsan build-fuzz
