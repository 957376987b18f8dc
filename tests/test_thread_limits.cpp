// Threads the system will not start never end the process: a drawing on all cores in a
// process that may start no more threads, or only a few, or whose address space leaves room
// for only a few thread stacks, completes and gives the picture one thread gives. Each case
// runs in a child process of its own, started afresh (the death tests' threadsafe style), so
// that no worker thread of the task library exists before the limit is set; a child ended by
// a signal (an exception escaping a worker thread ends in abort) fails the test.
//
// What this shows: the task library is never made to start a thread that the system refuses
// at the time, in a program that starts no threads of its own meanwhile. A program that does
// could still take, between the control's check and the task library's start of a thread,
// the room the check found.

#include "Inspector.h"
#include "Workers.h"
#include "support/RippledDome.h"

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

using namespace graph3d;

namespace
{

// The address and thread sanitizers reserve more address space than any limit leaves.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GRAPH3D_SANITIZER_ADDRESS_SPACE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define GRAPH3D_SANITIZER_ADDRESS_SPACE 1
#endif
#endif

// What a drawing gave: the cells' depth order and the picture, as a digest, so that keeping
// it takes no memory.
struct TResult {
    uint64_t Order = 14695981039346656037u;
    uint64_t Pixels = 14695981039346656037u;
    friend bool operator==(const TResult&, const TResult&) = default;
};

void Mix(uint64_t& Digest, uint64_t Value)
{
    Digest = (Digest ^ Value) * 1099511628211u;
}

// A dome of 300 × 300 samples, large enough for every pass to be shared between threads.
TResult Draw(int32_t Threads)
{
    TGraph3D Graph(nullptr);
    Graph.SetBounds(0, 0, 320, 240);
    Graph.SetUseColors(true);
    Graph.SetThreadCount(Threads);
    AddRippledDome(Graph, 300);
    TBitmap Picture;
    Picture.SetSize(Graph.Width(), Graph.Height());
    TGraph3DInspector(Graph).DrawGraph(Picture.Canvas(), false);
    // Turned and drawn again: the sort starts from the order the first one left.
    Graph.SetTheta(75);
    TGraph3DInspector(Graph).DrawGraph(Picture.Canvas(), false);
    TResult Result;
    for (const TTrapeze& Cell : Graph.GetTrapezes())
        Mix(Result.Order,
            static_cast<uint64_t>(Cell.Line) << 32 | static_cast<uint32_t>(Cell.Sample));
    for (int32_t y = 0; y < Picture.Height(); ++y)
        for (int32_t x = 0; x < Picture.Width(); ++x)
            Mix(Result.Pixels, Picture.Pixel(x, y));
    return Result;
}

// The threads of this process.
int32_t ThreadsNow()
{
    int32_t Count = 0;
    if (DIR* Tasks = opendir("/proc/self/task")) {
        while (const dirent* Entry = readdir(Tasks))
            Count += Entry->d_name[0] != '.';
        closedir(Tasks);
    }
    return Count;
}

// In the child: draws with one thread, sets the limit, draws on all cores (at least 4
// threads), and exits with 0 when the pictures agree, 1 when they do not, 2 when the limit
// could not be set.
[[noreturn]] void DrawUnderLimit(const std::function<bool()>& Limit)
{
    const TResult One = Draw(1);
    if (!Limit()) {
        std::fprintf(stderr, "the limit could not be set\n");
        std::fflush(stderr);
        std::_Exit(2);
    }
    const bool Agree = One == Draw(std::max(4, platform::DefaultThreadCount()));
    std::fprintf(stderr, Agree ? "drawn\n" : "drawn differently\n");
    std::fflush(stderr);
    std::_Exit(Agree ? 0 : 1);
}

// Lets the process start Extra more threads. The limit counts the tasks of the process's
// user; as root, which it does not bind, the process first becomes a user of its own, with
// no other process.
bool LimitThreads(int32_t Extra)
{
    if (geteuid() == 0) {
        const auto User = static_cast<uid_t>(100000 + getpid());
        if (setgid(User) != 0 || setuid(User) != 0)
            return false;
    } else if (Extra > 0) {
        return false;  // the user's other processes count too, in numbers unknown here
    }
    const auto Limit = static_cast<rlim_t>(geteuid() == 0 ? ThreadsNow() + Extra : 0);
    const rlimit Threads{Limit, Limit};
    return setrlimit(RLIMIT_NPROC, &Threads) == 0;
}

TEST(ThreadLimitsDeathTest, ADrawingWhenTheProcessMayStartFewOrNoThreadsCompletes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int32_t Extra : {0, 1, 3}) {
        SCOPED_TRACE(std::to_string(Extra) + " more threads allowed");
        if (Extra > 0 && geteuid() != 0) {
            std::printf("only the case of no more threads is run by a user other than root\n");
            continue;
        }
        EXPECT_EXIT(DrawUnderLimit([Extra] { return LimitThreads(Extra); }),
                    ::testing::ExitedWithCode(0), "drawn");
    }
}

#ifndef GRAPH3D_SANITIZER_ADDRESS_SPACE
// Lets the process grow by only Extra more bytes of address space.
bool LimitAddressSpace(size_t Extra)
{
    std::ifstream Statm("/proc/self/statm");
    size_t Pages = 0;
    Statm >> Pages;
    const rlim_t Limit = Pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + Extra;
    const rlimit Space{Limit, Limit};
    return setrlimit(RLIMIT_AS, &Space) == 0;
}

// Room for the mesh and its drawing, and for no thread beside them, or for a few.
TEST(ThreadLimitsDeathTest, ADrawingWhenTheAddressSpaceHoldsFewThreadsCompletes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const size_t Extra : {size_t{40} << 20, size_t{200} << 20}) {
        SCOPED_TRACE(std::to_string(Extra >> 20) + " MiB more");
        EXPECT_EXIT(DrawUnderLimit([Extra] { return LimitAddressSpace(Extra); }),
                    ::testing::ExitedWithCode(0), "drawn");
    }
}
#endif  // GRAPH3D_SANITIZER_ADDRESS_SPACE

}  // namespace
