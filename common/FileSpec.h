// File-name patterns: "*" any run of characters, "?" any one character, "[...]" a set (with
// ranges "a-z", "!" or "^" first to negate, "\" to take the next character literally), "\" a
// literal next character; letters compare without regard to case (A-Z and the Latin-1 letters).
// Pure functions without state, called from worker threads too.
#pragma once
#include <windows.h>

// TRUE when the file name matches the pattern. A pattern ending with "*.*" also matches names
// without a dot; a pattern ending with "*." matches only names without one.
BOOL MatchFileSpec(LPCWSTR name, LPCWSTR pattern);
// 1 for a match, 0 for none, 2 when a "*" ran out of name without a match (callers treat
// everything but 1 as no match).
int WildcardMatch(LPCWSTR pattern, LPCWSTR name);
