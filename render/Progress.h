#pragma once
// The progress line on standard error: which stage a long job is in. It appears only on a
// terminal, and only once the job has run for half a second, so that quick runs and
// scripts see nothing.

#include "render/Grid.h"

#include <chrono>
#include <string>
#include <string_view>

namespace graph3d::render
{

class TProgress : public TReadProgress
{
  public:
    // Enabled: not asked to be quiet and standard error is a terminal.
    explicit TProgress(bool Enabled);
    ~TProgress() override;
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;

    // A new stage begins: "reading", "building", "drawing", "writing".
    void Stage(std::string_view What);
    // The rest of the job will take longer than the delay: the line may show at once,
    // since no stage reports until it ends.
    void ExpectLongJob() { FLong = true; }
    void Advance(size_t Done, size_t Total) override;
    // Removes the line, before the program writes anything else or ends.
    void Clear();

  private:
    void Show(const std::string& Text);

    bool FEnabled;
    bool FShown = false;
    bool FLong = false;
    std::string FStage;
    std::chrono::steady_clock::time_point FStart;
};

}  // namespace graph3d::render
