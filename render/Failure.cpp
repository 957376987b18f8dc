/*
 * Finds the exit status and message for an exception by throwing it again and catching it by type.
 * The handlers for particular types must stand before the one for std::exception, which would
 * otherwise catch TInputError and put the program's name before its message.
 */
#include "render/Failure.h"

#include "render/Grid.h"
#include "render/RenderOptions.h"

#include <new>

namespace graph3d::render
{

TFailure DescribeFailure(std::exception_ptr Error, std::string_view Program)
{
    const std::string Prefix = Program.empty() ? std::string() : std::string(Program) + ": ";
    try {
        std::rethrow_exception(Error);
    } catch (const TUsageError& e) {
        return {2, Prefix + e.what()};
    } catch (const TInputError& e) {
        return {1, e.what()};
    } catch (const std::bad_alloc&) {
        return {1, Prefix + "out of memory"};
    } catch (const std::exception& e) {
        // The control's own exceptions, and files that cannot be read or written.
        return {1, Prefix + e.what()};
    } catch (...) {
        return {1, Prefix + "unknown error"};
    }
}

}  // namespace graph3d::render
