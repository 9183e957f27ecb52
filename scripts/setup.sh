#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian 12 machine; does nothing
# when everything is already there.
set -euo pipefail

apt_packages=(cmake g++ make libgtest-dev libbenchmark-dev python3-pytest)

missing=()
for package in "${apt_packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

python=$(bash "$(dirname "$0")/python.sh")
if ! "$python" -c 'import sys, tkinter; assert sys.version_info[:2] == (3, 12)' 2>/dev/null; then
  echo "setup: Python 3.12 with tkinter is required (pyenv's 3.12.1); found: $python" >&2
  exit 1
fi
