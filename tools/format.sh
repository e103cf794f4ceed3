#!/usr/bin/env bash
# Formats the C++ sources with the repository's .clang-format.
# Usage: tools/format.sh           rewrite every file that drifts
#        tools/format.sh --check   change nothing; list the drifting files and exit 1 if any
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
case "${1:-}" in
  "") ;;
  --check) check=1 ;;
  *) echo "format.sh: unknown argument '$1' (expected --check or nothing)" >&2; exit 2 ;;
esac
if ! command -v clang-format >/dev/null; then
  echo "format.sh: clang-format is not installed (bash tools/setup.sh installs it)" >&2
  exit 2
fi

mapfile -d '' files < <(find app bench engine fuzz game tests -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if ((check == 0)); then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 32 clang-format -i
  exit 0
fi

# One file per call keeps the list of drifting files exact; -P spreads them over the cores.
drifting="$(printf '%s\0' "${files[@]}" |
  xargs -0 -P "$(nproc)" -I{} sh -c 'clang-format --dry-run -Werror "$1" >/dev/null 2>&1 || echo "$1"' _ {} |
  sort)"
if [ -n "$drifting" ]; then
  echo "format.sh: these files are not clang-formatted (run bash tools/format.sh):" >&2
  echo "$drifting" >&2
  exit 1
fi
echo "format.sh: all ${#files[@]} files are formatted"
