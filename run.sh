#!/usr/bin/env bash
# Installs what is missing, builds and starts the program.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/tools/setup.sh"
exec "$build/bin/duvadiz-udu" "$@"
