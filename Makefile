# Entry points: `make build`, `make test`, `make demo`, `make bench`.
PYTHON := $(shell bash scripts/python.sh)
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Debian's pytest runs under 3.12 from its dist-packages folder.
PYTEST := PYTHONPATH=/usr/lib/python3/dist-packages DEEP_HARBOR_BUILD=$(abspath $(BUILD)) $(PYTHON) -m pytest

.PHONY: setup configure build test test-cpp test-py test-browser demo bench clean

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

# The host form and the session report in chromium alone (also part of test-py).
test-browser:
	$(PYTEST) -q tests/py/test_installer_browser.py tests/py/test_session_report.py

demo: setup build
	DEEP_HARBOR_BUILD=$(abspath $(BUILD)) $(PYTHON) cli/deep_harbor.py demo

bench: setup build
	bash bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)
