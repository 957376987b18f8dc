#pragma once
// The headless programs report like a test: each failed check prints what it expected
// and makes the program exit 1.

#include <cstdio>

namespace graph3d
{

inline int Failures = 0;

inline void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "failed: %s\n", what);
        ++Failures;
    }
}

}  // namespace graph3d
