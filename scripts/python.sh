#!/usr/bin/env bash
# Prints the path of the host's interpreter version, Python 3.12 (pyenv's 3.12.1).
set -euo pipefail
if [[ -n "${DEEP_HARBOR_PYTHON:-}" ]]; then
  echo "$DEEP_HARBOR_PYTHON"
elif command -v pyenv >/dev/null && PYENV_VERSION=3.12.1 pyenv which python3.12 >/dev/null 2>&1; then
  PYENV_VERSION=3.12.1 pyenv which python3.12
elif [[ -x "${PYENV_ROOT:-$HOME/.pyenv}/versions/3.12.1/bin/python3.12" ]]; then
  echo "${PYENV_ROOT:-$HOME/.pyenv}/versions/3.12.1/bin/python3.12"
else
  command -v python3.12
fi
