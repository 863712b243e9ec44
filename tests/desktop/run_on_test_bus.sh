#!/bin/sh
# Runs a test program on a session bus of its own. Exit 77 (skipped) only where the machine has
# no dbus-run-session at all.
command -v dbus-run-session >/dev/null 2>&1 || { echo "dbus-run-session not found: skipped"; exit 77; }
exec dbus-run-session -- "$@"
