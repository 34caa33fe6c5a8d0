# Front door: every command of the README is a target here.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_CXX   ?= $(shell command -v clang++-14 || command -v clang++)
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX     ?= /usr/local
DESTDIR    ?=

.PHONY: all test test-needs test-plain test-asan demo bench clean fuzz

all: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

$(BUILD)/Makefile:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN_BUILD)/Makefile:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DMOX_SANITIZE=ON

# The tests alone need GoogleTest and the converters' judges: without them
# make test says what to install; make, make demo and make install do not
# need them.
test: test-plain test-asan

test-needs: $(BUILD)/Makefile $(ASAN_BUILD)/Makefile
	@./scripts/test-needs $(BUILD) $(ASAN_BUILD)

test-plain: test-needs all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: test-needs $(ASAN_BUILD)/Makefile
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

demo: all
	./examples/run-demo $(BUILD)

bench: all
	./bench/run $(BUILD)
	./bench/contours $(BUILD)

# Each libFuzzer target for FUZZ_SECONDS, from the seed corpus of the
# examples and the tests; a build of its own, with clang.
fuzz: $(FUZZ_BUILD)/Makefile
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets pltasm
	./fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

$(FUZZ_BUILD)/Makefile:
	@[ -n "$(FUZZ_CXX)" ] || { echo "make fuzz needs clang: apt-get install clang-14 libclang-rt-14-dev" >&2; exit 1; }
	CXX=$(FUZZ_CXX) cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOX_FUZZ=ON

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

# Installs into $(DESTDIR)$(PREFIX)/bin and $(DESTDIR)$(PREFIX)/share/man/man1.
.PHONY: install
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
