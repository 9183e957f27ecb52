# Entry points: `make build`, `make test`, `make demo`, `make bench`.
PYTHON := $(shell bash scripts/python.sh)
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Debian's pytest runs under 3.12 from its dist-packages folder.
PYTEST := PYTHONPATH=/usr/lib/python3/dist-packages DEEP_HARBOR_BUILD=$(abspath $(BUILD)) $(PYTHON) -m pytest

SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 15
FUZZERS := number_reading option_readings form_text form_data_file recorded_results
# The interpreter is no sanitized program: the sanitizer runtime must come first, with libstdc++ (whose
# exception functions the runtime wraps); child interpreters of the tests inherit both. The interpreter
# allocates through malloc, where the runtime sees every object; its leaks at exit are not ours.
SANITIZED_PYTHON = LD_PRELOAD="$(shell g++ -print-file-name=libasan.so) $(shell g++ -print-file-name=libstdc++.so)" \
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 PYTHONMALLOC=malloc

.PHONY: setup configure build test test-cpp test-py test-browser test-sanitize test-fuzz check-windows demo bench clean

setup:
	@bash scripts/setup.sh

configure:
	cmake -S . -B $(BUILD) -DPython_EXECUTABLE=$(PYTHON) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: setup build test-cpp test-py

test-cpp:
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-py:
	$(PYTEST) -q tests/py

# The host form, its server and the session report in chromium alone (also part of test-py).
test-browser:
	$(PYTEST) -q tests/py/test_installer_browser.py tests/py/test_form_server_browser.py tests/py/test_session_report.py

# Both modules and the C++ tests built with AddressSanitizer and UndefinedBehaviorSanitizer; the C++
# tests run with leak detection, then the whole pytest suite runs against the sanitized modules.
test-sanitize:
	cmake -S . -B $(SANITIZE_BUILD) -DPython_EXECUTABLE=$(PYTHON) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DDEEP_HARBOR_SANITIZE=ON -DDEEP_HARBOR_BENCHMARKS=OFF
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@# Each test binary once, not each test in a process of its own: a sanitized start costs a second.
	@# The C-API tests embed the interpreter, which allocates through malloc there; its leaks are not ours.
	for tests in $(SANITIZE_BUILD)/tests/cpp/deep_harbor_*_tests; do \
		case $$tests in *_capi_tests) leaks=0;; *) leaks=1;; esac; \
		ASAN_OPTIONS=detect_leaks=$$leaks UBSAN_OPTIONS=print_stacktrace=1 PYTHONMALLOC=malloc $$tests --gtest_brief=1 \
			|| exit 1; \
	done
	$(SANITIZED_PYTHON) PYTHONPATH=/usr/lib/python3/dist-packages DEEP_HARBOR_BUILD=$(abspath $(SANITIZE_BUILD)) \
		$(PYTHON) -m pytest -q tests/py

# Each libFuzzer target for FUZZ_SECONDS, from the corpus kept in fuzz/corpus; what it adds to the
# corpus and any failing input stay in the fuzz build folder.
test-fuzz:
	cmake -S . -B $(FUZZ_BUILD) -DPython_EXECUTABLE=$(PYTHON) -DCMAKE_CXX_COMPILER=clang++ \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEEP_HARBOR_FUZZ=ON -DDEEP_HARBOR_TESTS=OFF -DDEEP_HARBOR_BENCHMARKS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZERS))
	@for name in $(FUZZERS); do \
		mkdir -p $(FUZZ_BUILD)/corpus/$$name $(FUZZ_BUILD)/failures; \
		echo "fuzz_$$name: $(FUZZ_SECONDS) s"; \
		$(FUZZ_BUILD)/fuzz/fuzz_$$name -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
			-artifact_prefix=$(FUZZ_BUILD)/failures/$$name- $(FUZZ_BUILD)/corpus/$$name fuzz/corpus/$$name \
			2>$(FUZZ_BUILD)/fuzz_$$name.log || { tail -n 40 $(FUZZ_BUILD)/fuzz_$$name.log; exit 1; }; \
		grep -E '^(stat::number_of_executed_units|Done)' $(FUZZ_BUILD)/fuzz_$$name.log; \
	done

# The Windows x86-64 build cross-compiled with mingw-w64, its C++ tests run under Wine, its modules'
# imports and exports checked (windows/check.sh).
check-windows:
	BUILD_WINDOWS=$(BUILD)-windows JOBS=$(JOBS) bash windows/check.sh

# The set-up and the build write to a log of their own, named when they fail, so that the demo's story
# is what shows.
DEMO_LOG = $(BUILD)/demo-setup.log
demo:
	@mkdir -p $(BUILD)
	@echo "Setting up this machine and building (a few minutes the first time; the log: $(DEMO_LOG))"
	@$(MAKE) --no-print-directory setup build >$(DEMO_LOG) 2>&1 || { tail -n 15 $(DEMO_LOG); \
		echo "make demo: the set-up or the build failed; the whole log: $(DEMO_LOG)" >&2; exit 1; }
	@DEEP_HARBOR_BUILD=$(abspath $(BUILD)) ./deep-harbor demo

bench: setup build
	bash bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)
