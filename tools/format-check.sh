#!/bin/sh
# Fails when a C++ file differs from what the committed .clang-format makes of it.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
echo "formatting: every C++ file matches .clang-format"
