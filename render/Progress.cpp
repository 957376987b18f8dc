/*
 * Stage and Advance compose the text and hand it to Show, which alone decides whether the terminal
 * sees it. Clear undoes what Show has drawn, and the destructor calls it too.
 */
#include "render/Progress.h"

#include <cstdio>

#include <unistd.h>

namespace graph3d::render
{

namespace
{

constexpr std::chrono::milliseconds Delay(500);

}  // namespace

TProgress::TProgress(bool Enabled)
    : FEnabled(Enabled && isatty(STDERR_FILENO) == 1), FStart(std::chrono::steady_clock::now())
{
}

TProgress::~TProgress()
{
    Clear();
}

void TProgress::Stage(std::string_view What)
{
    FStage = What;
    Show(FStage + "...");
}

void TProgress::Advance(size_t Done, size_t Total)
{
    // A total of zero is skipped, as it would be divided by; 3 of 8 shows 37%.
    if (Total > 0)
        Show(FStage + "... " + std::to_string(Done * 100 / Total) + "%");
}

void TProgress::Show(const std::string& Text)
{
    if (!FEnabled || (!FLong && std::chrono::steady_clock::now() - FStart < Delay))
        return;
    // Back to the line's start and erase it, so a shorter text leaves nothing behind.
    std::fprintf(stderr, "\r\033[Kgraph3d-render: %s", Text.c_str());
    std::fflush(stderr);
    FShown = true;
}

void TProgress::Clear()
{
    // Nothing was drawn, so redirected output receives no escape codes.
    if (!FShown)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    FShown = false;
}

}  // namespace graph3d::render
