#!/usr/bin/env bash
# Installs python/ with pip into a fresh virtual environment, offline (no
# package index), and runs a small host on the installed package.
#   python_venv_install.sh SOURCE LIBRARY WORK PYTHON
set -euo pipefail
source_dir="$1"; library="$2"; work="$3"; python="$4"
rm -rf "$work"; mkdir -p "$work/run"
"$python" -m venv "$work/venv"
PIP_NO_INDEX=1 PIP_DISABLE_PIP_VERSION_CHECK=1 "$work/venv/bin/python" -m pip install --no-cache-dir -q \
  "$source_dir/python"
cd "$work/run"
VNLSERVICE_LIBRARY="$library" PYTHONDONTWRITEBYTECODE=1 "$work/venv/bin/python" \
  "$source_dir/tests/hosts/python_installed_host.py" "$work/venv"
