# Front door: every command of the README is a target here.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX     ?= /usr/local
DESTDIR    ?=

.PHONY: all test test-needs test-plain test-asan demo bench clean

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

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

# Installs into $(DESTDIR)$(PREFIX)/bin and $(DESTDIR)$(PREFIX)/share/man/man1.
.PHONY: install
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
