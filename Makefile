# make run: build and start the client.  make test: build and run every test.
JOBS ?= $(shell nproc)
BUILD ?= build

.PHONY: run test build deps bench fuzz clean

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

clean:
	rm -rf build build-asan build-tsan build-fuzz
