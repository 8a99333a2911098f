# The two commands of the README: `make run` and `make test`.
# Both install missing Debian packages, configure and build first.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all setup build run test sanitize tsan fuzz package bench clean

all: build

setup:
	@bash scripts/setup.sh "$(BUILD)"

build: setup
	cmake --build "$(BUILD)" -j$(JOBS)

# Only the workbench, its data and the manuals its Help menu opens.
run: setup
	cmake --build "$(BUILD)" -j$(JOBS) --target caliprog caliprog_data caliprog_manuals
	"$(BUILD)/bin/caliprog"

test: build
	cd "$(BUILD)" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

# The core, command-line and fuzz-seed tests again, built with ASan and
# UBSan (the windows' tests run in `make test`, and so do installing,
# packaging, the desktop entry and the manuals with their pictures, which need
# the workbench built). Leaks are not looked for: Qt keeps some allocations
# for the life of the process.
SAN_BUILD ?= build-sanitize
SAN_ENV = ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Warnings are errors in `make test` only: with the sanitizers' instrumentation
# GCC warns falsely inside Qt's headers (-Warray-bounds in qendian.h).
sanitize:
	@CALIPROG_WERROR=OFF bash scripts/setup.sh "$(SAN_BUILD)" -DCALIPROG_SANITIZE=address,undefined
	cmake --build "$(SAN_BUILD)" -j$(JOBS) --target headless
	cd "$(SAN_BUILD)" && $(SAN_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS) \
	  -R '^(core|shell|fuzz)/' -E '^shell/(install_prefix|package|desktop_entry|manual_screens|manual_pdfs)$$'

# The workbook writer's threads and the cancelled saves under ThreadSanitizer;
# tests/tsan.supp names what Qt, not built for it, shows falsely.
TSAN_BUILD ?= build-tsan
tsan:
	@CALIPROG_WERROR=OFF bash scripts/setup.sh "$(TSAN_BUILD)" -DCALIPROG_SANITIZE=thread
	cmake --build "$(TSAN_BUILD)" -j$(JOBS) --target tst_streaming_workbook tst_transfer_workbook tst_cancelled_saves caliprog_data
	cd "$(TSAN_BUILD)" && TSAN_OPTIONS=halt_on_error=1:die_after_fork=0:suppressions=$(CURDIR)/tests/tsan.supp QT_QPA_PLATFORM=offscreen ctest --output-on-failure -R 'tst_((streaming|transfer)_workbook|cancelled_saves)'

# Real libFuzzer runs (clang), longer than the ones `make test` does.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: setup
	@command -v clang++ >/dev/null && [ -n "$$(ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a 2>/dev/null)" ] \
	  || { $$( [ "$$(id -u)" -eq 0 ] || echo sudo) apt-get install -y -q clang libclang-rt-dev || $$( [ "$$(id -u)" -eq 0 ] || echo sudo) apt-get install -y -q clang libclang-rt-14-dev; }
	CC=clang CXX=clang++ cmake -S . -B "$(FUZZ_BUILD)" -DCALIPROG_LIBFUZZER=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build "$(FUZZ_BUILD)" -j$(JOBS)
	for f in fuzz/*_fuzzer.cpp; do n=$$(basename $$f .cpp); c=fuzz/corpus/$${n%_fuzzer}; \
	  mkdir -p "$(FUZZ_BUILD)/corpus/$$n"; \
	  "$(FUZZ_BUILD)/bin/$$n" -max_total_time=$(FUZZ_SECONDS) "$(FUZZ_BUILD)/corpus/$$n" $$c || exit 1; done

# A Debian package of the programs and their data (setup.sh installs
# dpkg-dev, whose dpkg-shlibdeps finds the libraries it depends on).
package: build
	cd "$(BUILD)" && cpack

# Conversion against python3-xlsxwriter, start-up and upload figures
# (docs/performance.md); BENCH_RECORDS sets the size of the conversion.
BENCH_RECORDS ?= 1000000
bench: build
	@missing=; for p in python3-xlsxwriter python3-openpyxl time bc g++; do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; done; \
	  [ -z "$$missing" ] || $$( [ "$$(id -u)" -eq 0 ] || echo sudo) apt-get install -y -q --no-install-recommends $$missing
	bash bench/run.sh "$(BUILD)/bin" $(BENCH_RECORDS)

clean:
	rm -rf "$(BUILD)" "$(SAN_BUILD)" "$(TSAN_BUILD)" "$(FUZZ_BUILD)"
