#!/usr/bin/env bash
# Installs everything the tests need, starts private PostgreSQL, MariaDB,
# Firebird and Xvfb on loopback, builds, runs the whole suite and stops the
# servers again. Run as root on Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."
bash .ci/db.sh install
# Node.js runs the independent T-SQL parser over the statements of the SQL Server tests.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends nodejs npm >/dev/null
fi
npm ci --prefix tests/tsql --no-audit --no-fund --loglevel=error >/dev/null
bash .ci/db.sh start
trap 'bash .ci/db.sh stop' EXIT
# shellcheck disable=SC1091
source "${CI_DB_DIR:-/tmp/ci-db}/env.sh"
# The servers run here: a test that cannot reach one fails rather than skips.
export CI="${CI:-true}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build -j"$(nproc)"
# Under a Turkish locale "," is the decimal separator: SQL and records must not notice.
export LANG=tr_TR.UTF-8 LC_ALL=tr_TR.UTF-8
# The whole-executable runs come once every single test has ended: run beside
# them they double the work the servers are given at once, and the suite took
# longer than the two stages one after the other.
status=0
ctest --test-dir build --output-on-failure --no-tests=error -j"$(nproc)" -LE whole || status=$?
ctest --test-dir build --output-on-failure --no-tests=error -j"$(nproc)" -L whole || status=$?
exit "$status"
