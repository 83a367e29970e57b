# The two set-up commands of the README. Everything else is CMake.
JOBS ?= $(shell nproc)

.PHONY: run test deps build bench clean

deps:
	@./scripts/install-deps.sh

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

run: build
	./build/default/kitset/qxkitset

# Every test, then every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
test: build
	ctest --preset default -j $(JOBS)
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

bench: build
	cmake --build --preset default -j $(JOBS) --target benchmarks

clean:
	rm -rf build
