# Shortcuts for the scripts: `make run` plays, `make test` runs the tests.
PRESET ?= dev
ARGS ?=

.PHONY: run test asan-test bench format check-format clean

run:
	@bash scripts/play $(ARGS)

test:
	@PRESET=$(PRESET) bash scripts/test

asan-test:
	@PRESET=asan bash scripts/test

bench:
	@bash scripts/setup
	@cmake --preset release >/dev/null && cmake --build build/release -j $$(nproc)
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

check-format:
	@bash scripts/check-format

clean:
	rm -rf build
