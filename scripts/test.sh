#!/usr/bin/env bash
# Runs every test of the build in build/ (window tests on the offscreen platform, the rest
# under a virtual X display where one is needed).
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
