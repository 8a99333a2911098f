# The two commands of the README: `make run` and `make test`.
# Both install missing Debian packages, configure and build first.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all setup build run test package clean

all: build

setup:
	@bash scripts/setup.sh "$(BUILD)"

build: setup
	cmake --build "$(BUILD)" -j$(JOBS)

run: build
	"$(BUILD)/bin/caliprog"

test: build
	cd "$(BUILD)" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

clean:
	rm -rf "$(BUILD)"
