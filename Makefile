# make run   — install what is missing, build the client and start it
# make test  — install what is missing, build the Debug build with sanitizers and run every test
#              (its sources compiled several to a unit: see src/CMakeLists.txt)
# make test-repeat — runs the tests of make test REPEAT (10) times under extra load
# make soak  — the churn test on the loopback server for SOAK_MINUTES (30) minutes
# make fuzz  — builds the fuzz targets with clang and libFuzzer and runs each FUZZ_SECONDS (600)
# make bench — builds the optimised build in build/bench and runs the benchmarks into one table
#              (LOAD=<n>: the stress-ng workers of its loaded runs, half the cores by default)

JOBS ?= $(shell nproc)
RUN_DIR := build/release
TEST_DIR := build/debug

.PHONY: run test test-repeat build-run build-test deps clean soak fuzz bench

deps:
	@scripts/install-deps.sh

build-run: deps
	@cmake -S . -B $(RUN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(RUN_DIR) -j $(JOBS)

run: build-run
	@scripts/run-client.sh $(RUN_DIR)/bin/QVClient $(ARGS)

build-test: deps
	@cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_BUILD_TESTS=ON \
		-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 \
		-DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)

# ctest ends a test program still running after 15 minutes: the limit is there for a hang, not
# for a slow machine (an acceptance shard takes two to five minutes beside the other programs).
test: build-test
	@cd $(TEST_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 900

REPEAT ?= 10

# ctest runs twice as many tests at once as there are cores unless JOBS is given; LOAD=<n> sets
# the load generator's workers (half the cores). Both count the cores of the CPU affinity.
# TIMEOUT=<s> ends a program that still runs after that long (1800).
test-repeat: build-test
	@scripts/install-deps.sh load
	@TEST_DIR=$(TEST_DIR) REPEAT=$(REPEAT) $(if $(filter-out file default,$(origin JOBS)),JOBS=$(JOBS)) \
		$(if $(LOAD),LOAD=$(LOAD)) $(if $(TIMEOUT),TIMEOUT=$(TIMEOUT)) scripts/test-repeat.sh

SOAK_MINUTES ?= 30

soak: build-test
	@cd $(TEST_DIR)/bin && QT_QPA_PLATFORM=offscreen QV_CHURN_SECONDS=$$(($(SOAK_MINUTES) * 60)) \
		./test_reliability --gtest_filter='ChurnTest.*'

FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 600

# Only this target uses clang; the corpus each target finds is kept in $(FUZZ_DIR)/corpus.
fuzz: deps
	@scripts/install-deps.sh fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
		-DQV_SANITIZE=ON -DQV_FUZZ=ON -DQV_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target qv_fuzz_targets
	@set -e; for target in $(FUZZ_DIR)/bin/fuzz_*; do \
		name=$${target##*/fuzz_}; mkdir -p $(FUZZ_DIR)/corpus/$$name; \
		echo "fuzzing $$name for $(FUZZ_SECONDS) s"; \
		$$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
			$(FUZZ_DIR)/corpus/$$name tests/fuzz/corpus/$$name; \
	done

BENCH_DIR := build/bench

# The benchmarks listed in tools/benchmarks.list; the table goes to $(BENCH_DIR)/bench.md and
# into docs/performance.md. LOAD=<n> sets the stress-ng workers that the benchmarks marked
# "loaded:" run beside a second time (half the cores; LOAD=0: no loaded run).
bench: deps
	@$(if $(filter 0,$(LOAD)),true,scripts/install-deps.sh load)
	@cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS)
	@BENCH_DIR=$(BENCH_DIR) $(if $(LOAD),LOAD=$(LOAD)) scripts/bench.sh

clean:
	rm -rf build
