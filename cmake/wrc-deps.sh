#!/bin/sh
# Compiles one resource script with wrc and writes a make-style depfile naming every file the
# script includes, so that a change to a header of ids or to an included fragment compiles
# the script again. wrc has no option for this itself: its preprocessor output carries the
# line markers of each file it read, and those are collected here.
# Usage: wrc-deps.sh DEPFILE OBJECT [wrc options...] SOURCE
set -e
dep=$1
obj=$2
shift 2
wrc -o "$obj" "$@"
{
    printf '%s:' "$obj"
    wrc -E "$@" | sed -n 's/^# *[0-9][0-9]* "\([^"<][^"]*\)".*/\1/p' | sort -u |
        while IFS= read -r f; do
            [ -f "$f" ] && printf ' \\\n  %s' "$(printf '%s' "$f" | sed 's/ /\\ /g')"
        done
    printf '\n'
} > "$dep.tmp"
mv "$dep.tmp" "$dep"
