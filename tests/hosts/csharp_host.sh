#!/usr/bin/env bash
# Compiles the C# sample host (examples/csharp) with mono's mcs and runs it
# with mono in a fresh folder; its P/Invoke finds the library through the
# loader's path.
#   csharp_host.sh SOURCE LIBRARY WORK
set -euo pipefail
source_dir="$1"; library="$2"; work="$3"
rm -rf "$work"; mkdir -p "$work/run"
mcs -warnaserror+ -out:"$work/VnlSample.exe" "$source_dir"/examples/csharp/*.cs
cd "$work/run"
LD_LIBRARY_PATH="$(dirname "$library")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" mono "$work/VnlSample.exe"
