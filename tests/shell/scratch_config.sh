#!/usr/bin/env bash
# Runs a command with the user's configuration folder (XDG_CONFIG_HOME) in a
# fresh scratch directory that is removed afterwards, so that a test neither
# reads nor writes the settings of the user who runs it, nor those of an
# earlier run.
# Usage: scratch_config.sh COMMAND [ARGUMENT...]
set -u
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
XDG_CONFIG_HOME=$config "$@"
