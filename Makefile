# Shortcuts for the scripts: `make run` plays, `make test` runs the tests.
PRESET ?= dev
ARGS ?=

.PHONY: run test asan-test bench format check-format clean previews tilesets fit-objects fuzz coverage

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

# A PNG of every shipped map, drawn by Tiled's renderer, in docs/previews/.
previews:
	@bash scripts/setup
	@bash scripts/previews

# The tileset pictures Tiled shows, written again from the pixel art in assets/sprites.
tilesets:
	@bash scripts/setup
	@cmake --preset dev >/dev/null && cmake --build build/dev -j $$(nproc) --target tileset_art
	@build/dev/app/tileset_art assets/sprites $$(find assets/maps -name '*.tsj' | sort)

# Which of the game's component types each shipped scene uses; fails when one is used by none.
coverage:
	@bash scripts/setup
	@cmake --preset dev >/dev/null && cmake --build build/dev -j $$(nproc) --target tw_tests
	@build/dev/tests/tw_tests --gtest_filter='ComponentCoverage.*' --gtest_brief=1

# Class objects in the maps take the size of their pictures (after a picture grew), about the same
# centre, so Tiled draws them as the game does; positions in the game do not change.
fit-objects:
	@cmake --preset dev >/dev/null && cmake --build build/dev -j $$(nproc) --target tileset_art
	@build/dev/app/tileset_art --fit-objects $$(find assets/maps -name '*.tmj' | sort)

# A minute of in-process fuzzing for each loader (FUZZ_SECONDS to change it).
fuzz:
	@bash scripts/fuzz $(or $(FUZZ_SECONDS),60)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

check-format:
	@bash scripts/check-format

clean:
	rm -rf build
