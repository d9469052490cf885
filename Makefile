# make run: build and start the client.  make test: build and run every test (Debian 12 here,
# then Debian 13 in a root of its own: scripts/debian13.sh).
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

# Every benchmark here in one table, then the start-up and playback benchmarks here and in
# the Debian 13 root in one table with a column for each.
bench: build
	bench/run.sh $(BUILD)
	python3 bench/platforms.py --build $(BUILD) $(if $(QUICK),--quick)

# Every fuzz target for FUZZ_SECONDS (default 300) each.
fuzz: deps
	scripts/fuzz.sh $(FUZZ_SECONDS)

# Brings res/translations/*.ts up to date with the sources' texts (see README).
translations: deps
	scripts/translations.sh

# $(BUILD)/tessera_<version>~deb12_<arch>.deb, and from the Debian 13 root
# $(BUILD)/tessera_<version>~deb13_<arch>.deb (installed and started there as a user; the
# screenshot: $(BUILD)/debian13-start.png). Each checked with lintian.
deb: build
	rm -f $(BUILD)/tessera_*.deb
	cd $(BUILD) && cpack -G DEB
	lintian --fail-on error,warning $(BUILD)/tessera_*.deb
	scripts/debian13.sh deb $(BUILD) || [ $$? -eq 77 ]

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
