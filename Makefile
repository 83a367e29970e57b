# The set-up commands of the README. Everything else is CMake.
JOBS ?= $(shell nproc)
# make fuzz: how long each fuzz target runs, and in how many processes (FUZZ_TARGETS="a b"
# runs only those).
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 1
PREFIX ?= /usr/local
MAKEFLAGS += --no-print-directory

.PHONY: run test deps configure build bench install package pictures dos fuzz fuzz-build clean

# Each command installs only the packages it needs (scripts/install-deps.sh names the sets):
# building and running the programs needs a compiler and two libraries; the tests, the
# sanitizers, the fuzzers and the benchmarks need the rest, which `make test` installs.
deps:
	@./scripts/install-deps.sh build

configure: deps
	@cmake --preset default >/dev/null

# Only what `make run` starts; the tests and benchmarks are built by `make test` and `make bench`.
run: configure
	@cmake --build --preset default -j $(JOBS) --target qxkitset
	./build/default/kitset/qxkitset

build: configure
	@cmake --build --preset default -j $(JOBS)

# Every test, then every test again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then a short pass of every fuzz target, all at once (scripts/run-tests.sh): one line a step,
# a failing test's whole output, every step run that does not need a failed one, and at the
# end a table of the steps that names those that failed.
test:
	@./scripts/run-tests.sh $(JOBS)

# The fuzz targets of tests/fuzz (libFuzzer, clang), each run for FUZZ_SECONDS in FUZZ_JOBS
# processes on its committed corpus; the table at the end gives executions and their rate.
fuzz: fuzz-build
	@./scripts/run-fuzzers.sh $(FUZZ_SECONDS) $(FUZZ_JOBS)

fuzz-build:
	@./scripts/install-deps.sh test
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

# The programs, their manual pages and the README under PREFIX (DESTDIR is honoured too), from
# the release build (build/release: optimised, without the tests and their tools).
install: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@cmake --install build/release --prefix $(PREFIX)

# A Debian package of the same, in build/release/package/.
package:
	@./scripts/install-deps.sh package
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@cd build/release && cpack -B package

# The README's pictures of the screens, made anew from their key scripts.
pictures:
	@./scripts/install-deps.sh pictures
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS) --target pictures

# The DOS edition: the five .COM files and README.TXT in build/dos/ (bcc, as86, ld86).
dos:
	@./scripts/install-deps.sh dos
	@cmake -S platform/dos -B build/dos-build >/dev/null
	@cmake --build build/dos-build -j $(JOBS)
	@cd build/dos && for f in *.COM; do printf '%-14s %6d bytes\n' "$$f" "$$(wc -c <"$$f")"; done

# Builds the benchmarks and runs each once; the results go to build/default/bench/results/ as
# JSON, one file a benchmark program.
BENCH_RESULTS = build/default/bench/results
bench:
	@./scripts/install-deps.sh test
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS) --target benchmarks
	@mkdir -p $(BENCH_RESULTS)
	@for b in build/default/bench/*/*_bench; do \
	    echo "== $$b"; \
	    "$$b" --benchmark_out=$(BENCH_RESULTS)/$$(basename $$b).json \
	        --benchmark_out_format=json || exit 1; \
	done

clean:
	rm -rf build
