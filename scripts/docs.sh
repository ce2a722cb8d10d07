#!/usr/bin/env bash
# Builds the API reference from the public headers with Doxygen into
# build/docs/html (a warning, such as an undocumented public name, fails), then
# renders its index page in headless Chromium and checks that the screenshot
# (build/docs/index.png) shows a page: it must be well over the size of a
# screenshot of an empty page taken the same way.
#   docs.sh [BUILD_DIR]      build/docs by default
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build/docs}"
"$root/scripts/setup.sh" --no-recommends doxygen chromium

echo "== API reference =="
rm -rf "$out"
mkdir -p "$out"
if ! VNL_SOURCE_DIR="$root" VNL_DOCS_DIR="$out" doxygen "$root/docs/Doxyfile"; then
  echo "docs: doxygen failed; its warnings:" >&2
  cat "$out/warnings.log" >&2 || true
  exit 1
fi
if [ -s "$out/warnings.log" ]; then
  cat "$out/warnings.log" >&2
  exit 1
fi
test -f "$out/html/index.html"

# Headless Chromium without the background connections this machine refuses;
# Chromium starts as root only without its sandbox.
browser="${VNL_CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}"
if [ -z "$browser" ]; then
  echo "docs: no chromium on PATH (set VNL_CHROMIUM)" >&2
  exit 1
fi
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --window-size=1280,900)
if [ "$(id -u)" -eq 0 ]; then flags+=(--no-sandbox); fi
screenshot() {  # PAGE PNG
  local profile
  profile="$(mktemp -d)"
  "$browser" "${flags[@]}" --user-data-dir="$profile" --screenshot="$2" "$1" >"$out/chromium.log" 2>&1 || true
  rm -rf "$profile"
  test -s "$2" || { echo "docs: chromium made no screenshot of $1:" >&2; cat "$out/chromium.log" >&2; exit 1; }
}
printf '<!DOCTYPE html><html><body></body></html>\n' > "$out/empty.html"
screenshot "file://$out/empty.html" "$out/empty.png"
screenshot "file://$out/html/index.html" "$out/index.png"
empty_size=$(stat -c %s "$out/empty.png")
index_size=$(stat -c %s "$out/index.png")
if [ "$index_size" -le $((empty_size * 2)) ]; then
  echo "docs: the index page renders as an empty page ($index_size bytes, an empty page $empty_size)" >&2
  exit 1
fi
echo "docs: reference in $out/html, index page rendered ($index_size bytes; an empty page $empty_size)"
