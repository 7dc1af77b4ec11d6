# make run   — install what is missing, build the client and start it
# make test  — install what is missing, build the Debug build with sanitizers and run every test

JOBS ?= $(shell nproc)
RUN_DIR := build/release
TEST_DIR := build/debug

.PHONY: run test build-run build-test deps clean

deps:
	@scripts/install-deps.sh

build-run: deps
	@cmake -S . -B $(RUN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(RUN_DIR) -j $(JOBS)

run: build-run
	@scripts/run-client.sh $(RUN_DIR)/bin/QVClient $(ARGS)

build-test: deps
	@cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_BUILD_TESTS=ON >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)

test: build-test
	@cd $(TEST_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

clean:
	rm -rf build
