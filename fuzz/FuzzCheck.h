#pragma once
// A broken invariant ends the run at once with a message, so that the fuzzer records
// the input as a crash.

#include <graph3d/platform/SysUtils.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace graph3d
{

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

// What the fuzzer's handlers throw besides Exception: a std::exception of another type, and
// something that is no std::exception at all. Either must come out of the call that fired
// the handler as it was thrown.
class THandlerError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};
struct TForeignError {
    int32_t Serial;
};
// The serial of the last TForeignError thrown.
extern int32_t ForeignErrorsThrown;

// Inside a catch block: ends the run unless the exception being handled is the platform's
// Exception or one a handler threw.
void CheckAllowedException();

}  // namespace graph3d
