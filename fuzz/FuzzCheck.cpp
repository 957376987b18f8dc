/*
 * Ends the process on a broken rule, and sorts the exception being handled into those a call may
 * let out and those that count as a failure.
 */
#include "FuzzCheck.h"

#include <cstdio>
#include <cstdlib>

namespace graph3d
{

void FuzzFail(const std::string& what)
{
    std::fprintf(stderr, "graph3d fuzz: invariant broken: %s\n", what.c_str());
    std::abort();
}

int32_t ForeignErrorsThrown = 0;

void CheckAllowedException()
{
    try {
        // Rethrowing lets the handlers below sort the exception by type. Without an exception in
        // flight this statement would terminate the program. The std::exception handler must stay
        // below THandlerError, which derives from it.
        throw;
    } catch (const Exception&) {
    } catch (const THandlerError& e) {
        FuzzCheck(std::string(e.what()) == "handler error", "a handler's error came out changed");
    } catch (const TForeignError& e) {
        FuzzCheck(e.Serial > 0 && e.Serial <= ForeignErrorsThrown,
                  "a handler's error came out changed");
    } catch (const std::exception& e) {
        FuzzFail(std::string("an exception other than Exception left a call: ") + e.what());
    } catch (...) {
        FuzzFail("an exception of unknown type left a call");
    }
}

}  // namespace graph3d
