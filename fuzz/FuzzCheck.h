#pragma once
// A broken invariant ends the run at once with a message, so that the fuzzer records
// the input as a crash.

#include <graph3d/platform/SysUtils.h>

#include <string>

namespace graph3d {

[[noreturn]] void FuzzFail(const std::string& what);

inline void FuzzCheck(bool condition, const char* what)
{
    if (!condition)
        FuzzFail(what);
}

// Runs `call`, which must raise Exception with exactly `message`; the exception then goes
// on to the caller like any other failure.
template <typename Call> void ExpectError(Call&& call, const std::string& message)
{
    try {
        call();
    } catch (const Exception& e) {
        if (e.Message() != message)
            FuzzFail("expected \"" + message + "\", got \"" + e.Message() + "\"");
        throw;
    }
    FuzzFail("no error where \"" + message + "\" was expected");
}

}  // namespace graph3d
