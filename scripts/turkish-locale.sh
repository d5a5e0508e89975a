#!/usr/bin/env bash
# Generates the tr_TR.UTF-8 locale when the machine lacks it (Debian package
# "locales"): the tests and the program run under it. Run as root.
set -euo pipefail
if ! locale -a 2>/dev/null | grep -qi '^tr_TR.utf8$'; then
  sed -i 's/^# *tr_TR.UTF-8 UTF-8/tr_TR.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^tr_TR.UTF-8 UTF-8' /etc/locale.gen || echo 'tr_TR.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen >/dev/null
fi
