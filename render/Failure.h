#pragma once
// What a program reading grid files says when a run fails, and its exit status: one table
// for graph3d-render and graph3d-view, so that both report the same input alike.

#include <exception>
#include <string>
#include <string_view>

namespace graph3d::render
{

struct TFailure {
    int Status;           // 2 for a usage error, 1 for everything else
    std::string Message;  // one line, without its line end
};

// The message for the exception that ended a run. Input errors begin with the input's name
// and are told as they are; every other message follows "PROGRAM: " (none when Program is
// empty, for a message shown in a window).
TFailure DescribeFailure(std::exception_ptr Error, std::string_view Program);

}  // namespace graph3d::render
