// Memory: every allocation the control and its lines make fails as the platform's Exception
// and leaves them as they were and drawable; freeing the mesh or everything gives the memory
// back; a rebuild holds no old mesh while it allocates the new one; indexed accessors check
// their index.

#include "Inspector.h"
#include "support/AllocationFailure.h"
#include "support/RippledDome.h"

#include <graph3d/Graph3D.h>

#include "Workers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using namespace graph3d;

namespace
{

// What an action let out: "ok", the message of the platform's Exception, or what anything
// else was.
template <class Action> std::string Outcome(Action&& Act)
{
    try {
        Act();
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return std::string("not an Exception: ") + typeid(e).name() + ": " + e.what();
    } catch (...) {
        return "not an Exception";
    }
    return "ok";
}

// Counts what is drawn without allocating, so that only the control's own allocations
// are failed.
class TCountingCanvas : public TCanvas
{
  public:
    void FillRect(const TRect&) override { ++Fills; }
    void LineTo(int32_t x, int32_t y) override
    {
        ++Lines;
        MoveTo(x, y);
    }
    void Polygon(std::span<const TPoint>) override { ++Polygons; }
    void TextOut(int32_t, int32_t, const std::string&) override { ++Texts; }
    TPoint TextExtent(const std::string&) override { return TPoint{10, 13}; }
    TRect ClipRect() const override { return TRect{0, 0, 100, 100}; }
    void BrushCopy(const TRect&, const TBitmap&, const TRect&, TColor) override {}

    int Fills = 0, Lines = 0, Polygons = 0, Texts = 0;
};

std::unique_ptr<TGraphLine> SurfaceLine(int32_t k, int32_t Samples)
{
    auto Line = std::make_unique<TGraphLine>(Samples);
    Line->StartPoint = Point3D(0, static_cast<float>(k), 0);
    Line->EndPoint = Point3D(static_cast<float>(Samples - 1), static_cast<float>(k), 0);
    for (int32_t i = 0; i < Samples; ++i)
        Line->SetValue(i, static_cast<float>((k * 7 + i * 3) % 11));
    return Line;
}

void AddSurface(TGraph3D& Graph, int32_t Lines, int32_t Samples)
{
    for (int32_t k = 0; k < Lines; ++k)
        Graph.AddLine(SurfaceLine(k, Samples));
}

// Everything a drawing can change, cells byte for byte.
struct TState {
    std::vector<TTrapeze> Cells;
    bool MeshBuilt, SizeChanged, PanChanged, AngleChanged, WaterChanged, ColorsChanged;
    int32_t LineCount, FirstLine, LastLine;
    TPoint3D Centre, Eye;
    TPoint Origin, Pan;
    float ScaleX, ScaleY, FixedZMin, FixedZMax;
    std::string LabelZ;

    explicit TState(TGraph3D& G)
    {
        TGraph3DInspector I(G);
        Cells = ToVector(G.GetTrapezes());
        MeshBuilt = G.GetMeshBuilt();
        SizeChanged = I.SizeChanged();
        PanChanged = I.PanChanged();
        AngleChanged = I.AngleChanged();
        WaterChanged = I.WaterChanged();
        ColorsChanged = I.ColorsChanged();
        LineCount = G.LineCount();
        FirstLine = G.GetFirstLine();
        LastLine = G.GetLastLine();
        Centre = G.GetCentre();
        Eye = G.GetEye();
        Origin = G.GetOrigin();
        Pan = G.GetPan();
        ScaleX = G.GetScaleX();
        ScaleY = G.GetScaleY();
        FixedZMin = G.GetFixedZMin();
        FixedZMax = G.GetFixedZMax();
        LabelZ = G.GetLabelZ();
    }

    friend bool operator==(const TState& a, const TState& b)
    {
        const bool SameCells =
            a.Cells.size() == b.Cells.size() &&
            (a.Cells.empty() ||
             std::memcmp(a.Cells.data(), b.Cells.data(), a.Cells.size() * sizeof(TTrapeze)) == 0);
        return SameCells && a.MeshBuilt == b.MeshBuilt && a.SizeChanged == b.SizeChanged &&
               a.PanChanged == b.PanChanged && a.AngleChanged == b.AngleChanged &&
               a.WaterChanged == b.WaterChanged && a.ColorsChanged == b.ColorsChanged &&
               a.LineCount == b.LineCount && a.FirstLine == b.FirstLine &&
               a.LastLine == b.LastLine && a.Centre == b.Centre && a.Eye == b.Eye &&
               a.Origin == b.Origin && a.Pan == b.Pan && a.ScaleX == b.ScaleX &&
               a.ScaleY == b.ScaleY && a.FixedZMin == b.FixedZMin && a.FixedZMax == b.FixedZMax &&
               a.LabelZ == b.LabelZ;
    }
};

constexpr int32_t SurfaceLines = 12, SurfaceSamples = 9;

struct TScenario {
    const char* Name;
    void (*Setup)(TGraph3D&);
    void (*Action)(TGraph3D&);
    // The action rebuilds the mesh, whose stale cells a failed build has already let go.
    bool Rebuilds;
    // The action draws on the control's own canvas.
    bool OnCanvas;
    // How many of its allocations are failed in turn. Qt leaks what it had when one of its
    // own fails half-way through setting up a painter, so the bitmap copy fails only its
    // first two: the bitmap and the platform's state behind it.
    size_t Failures = SIZE_MAX;
};

const TScenario Scenarios[] = {
    {"first drawing", [](TGraph3D& G) { AddSurface(G, SurfaceLines, SurfaceSamples); },
     [](TGraph3D& G) { G.Paint(); }, true, true},
    {"drawing after one more line",
     [](TGraph3D& G) {
         AddSurface(G, SurfaceLines, SurfaceSamples);
         G.Paint();
         G.AddLine(SurfaceLine(SurfaceLines, SurfaceSamples));
     },
     [](TGraph3D& G) { G.Paint(); }, true, true},
    {"drawing after a turn",
     [](TGraph3D& G) {
         AddSurface(G, SurfaceLines, SurfaceSamples);
         G.Paint();
         G.SetTheta(100);
     },
     [](TGraph3D& G) { G.Paint(); }, false, true},
    {"bitmap copy",
     [](TGraph3D& G) {
         AddSurface(G, SurfaceLines, SurfaceSamples);
         G.Paint();
     },
     [](TGraph3D& G) { (void)G.CopyToBitmap(true); }, false, false, 2},
};

}  // namespace

// Each allocation of each action is failed in turn, on a fresh control, until the action
// runs through: every failure is the control's error, drew the background, frame and
// caption, changed nothing, and the next try draws what a control that never failed draws.
TEST(Memory, EveryAllocationOfADrawingFailsAsTheControlsErrorAndChangesNothing)
{
    for (const TScenario& S : Scenarios) {
        TGraph3D Reference(nullptr);
        TCountingCanvas ReferenceCanvas;
        Reference.RedirectCanvas(&ReferenceCanvas);
        Reference.SetCaption("c");
        S.Setup(Reference);
        S.Action(Reference);
        const TState Expected(Reference);
        const std::string BuildMessage = "Graph3D.BuildTrapezes: Not enough memory for " +
                                         std::to_string(Expected.Cells.size()) + " cells";

        bool Finished = false;
        for (size_t Skip = 0; !Finished && Skip < 1000; ++Skip) {
            if (Skip == S.Failures) {
                Finished = true;
                continue;
            }
            TGraph3D Graph(nullptr);
            TCountingCanvas Canvas;
            Graph.RedirectCanvas(&Canvas);
            Graph.SetCaption("c");
            S.Setup(Graph);
            TState Before(Graph);
            Canvas = TCountingCanvas();
            std::string Result;
            bool Failed;
            {
                TAllocationFailure Failure(0, Skip);
                Result = Outcome([&Graph, &S] { S.Action(Graph); });
                Failed = Failure.Failed();
            }
            if (!Failed) {
                EXPECT_EQ(Result, "ok") << S.Name;
                Finished = true;
                continue;
            }
            if (S.Rebuilds) {
                EXPECT_EQ(Result, BuildMessage) << S.Name << ", allocation " << Skip;
                Before.Cells.clear();
            } else {
                EXPECT_NE(Result.find("Not enough memory"), std::string::npos)
                    << S.Name << ", allocation " << Skip << ": " << Result;
            }
            EXPECT_TRUE(TState(Graph) == Before) << S.Name << ", allocation " << Skip;
            if (S.OnCanvas) {
                EXPECT_GE(Canvas.Fills, 1) << S.Name << ", allocation " << Skip;
                EXPECT_GE(Canvas.Lines, 4) << S.Name << ", allocation " << Skip;
                EXPECT_EQ(Canvas.Texts, 1) << S.Name << ", allocation " << Skip;
            }
            EXPECT_EQ(Outcome([&Graph, &S] { S.Action(Graph); }), "ok")
                << S.Name << ", allocation " << Skip;
            EXPECT_TRUE(TState(Graph) == Expected) << S.Name << ", allocation " << Skip;
        }
        EXPECT_TRUE(Finished) << S.Name;
    }
}

// A line of the largest count fails to get its values instead of taking 8 GB.
TEST(Memory, ALineWithoutRoomForItsValuesIsNotCreated)
{
    for (const int32_t N : {2147483647, 1000, 2}) {
        std::string Result;
        bool Failed;
        {
            TAllocationFailure Failure(0, 0);
            Result = Outcome([N] { TGraphLine Line(N); });
            Failed = Failure.Failed();
        }
        EXPECT_TRUE(Failed) << N;
        EXPECT_EQ(Result, "Cannot create a TGraphLine with " + std::to_string(N) +
                              " value(s): not enough memory");
    }
}

// The store of lines grows now and then; when it cannot, the line stays with the caller and
// the control keeps its lines and its mesh.
TEST(Memory, ALineTheStoreHasNoRoomForStaysWithTheCaller)
{
    int Failures = 0;
    for (int32_t Held = 2; Held <= 9; ++Held) {
        TGraph3D Graph(nullptr);
        AddSurface(Graph, Held, 3);
        TGraph3DInspector(Graph).BuildTrapezes();
        auto Line = SurfaceLine(Held, 3);
        std::string Result;
        bool Failed;
        {
            TAllocationFailure Failure(0, 0);
            Result = Outcome([&Graph, &Line] { Graph.AddLine(std::move(Line)); });
            Failed = Failure.Failed();
        }
        if (!Failed) {
            EXPECT_EQ(Result, "ok") << Held;
            continue;
        }
        ++Failures;
        EXPECT_EQ(Result,
                  "Graph3D.AddLine: Not enough memory for " + std::to_string(Held + 1) + " lines");
        ASSERT_NE(Line, nullptr) << Held;
        EXPECT_EQ(Graph.LineCount(), Held);
        EXPECT_TRUE(Graph.GetMeshBuilt()) << Held;
        Graph.AddLine(std::move(Line));
        EXPECT_EQ(Graph.LineCount(), Held + 1);
    }
    EXPECT_GT(Failures, 0);
}

// A mesh too big for the memory there is fails as the control's error; the control still
// draws its background, frame and caption, and takes smaller data afterwards.
TEST(Memory, AMeshTooBigForTheMemoryLeavesTheControlDrawable)
{
    TGraph3D Graph(nullptr);
    TCountingCanvas Canvas;
    Graph.RedirectCanvas(&Canvas);
    Graph.SetCaption("c");
    AddSurface(Graph, 2, 1 << 22);
    Canvas = TCountingCanvas();
    {
        TAllocationFailure Failure(size_t{64} << 20, 0);  // the cells alone need 470 MB
        EXPECT_EQ(Outcome([&Graph] { Graph.Paint(); }),
                  "Graph3D.BuildTrapezes: Not enough memory for 4194303 cells");
    }
    EXPECT_FALSE(Graph.GetMeshBuilt());
    EXPECT_TRUE(Graph.GetTrapezes().empty());
    EXPECT_EQ(Canvas.Fills, 1);
    EXPECT_EQ(Canvas.Texts, 1);

    Graph.ClearAll();
    AddSurface(Graph, SurfaceLines, SurfaceSamples);
    Canvas = TCountingCanvas();
    EXPECT_EQ(Outcome([&Graph] { Graph.Paint(); }), "ok");
    EXPECT_EQ(Graph.GetTrapezes().size(), size_t{(SurfaceLines - 1) * (SurfaceSamples - 1)});
    EXPECT_EQ(Canvas.Polygons, (SurfaceLines - 1) * (SurfaceSamples - 1));
}

TEST(Memory, FreeingGivesTheMemoryBack)
{
    TGraph3D Graph(nullptr);
    TCountingCanvas Canvas;
    Graph.RedirectCanvas(&Canvas);
    TGraph3DInspector Inspect(Graph);
    AddSurface(Graph, SurfaceLines, SurfaceSamples);
    Graph.Paint();
    ASSERT_GT(Inspect.MeshStorageBytes(), 0u);

    TGraph3DInspector(Graph).FreeTrapezes();
    EXPECT_EQ(Inspect.MeshStorageBytes(), 0u);
    EXPECT_EQ(Graph.LineCount(), SurfaceLines);

    Graph.AddLine(SurfaceLine(SurfaceLines, SurfaceSamples));
    Graph.Paint();
    ASSERT_GT(Inspect.MeshStorageBytes(), 0u);
    Graph.ClearAll();
    EXPECT_EQ(Inspect.MeshStorageBytes(), 0u);
    EXPECT_EQ(Graph.LineCount(), 0);
    EXPECT_EQ(Inspect.LineStoreCapacity(), 0u);
}

// Resident memory now, in bytes.
size_t ResidentBytes()
{
    std::ifstream Statm("/proc/self/statm");
    size_t Pages = 0, Resident = 0;
    Statm >> Pages >> Resident;
    return Resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// The peak resident memory since the last ResetPeak, in bytes; 0 where the system does not
// tell.
size_t PeakResidentBytes()
{
    std::ifstream Status("/proc/self/status");
    std::string Key;
    size_t Kilobytes = 0;
    while (Status >> Key)
        if (Key == "VmHWM:" && Status >> Kilobytes)
            return Kilobytes * 1024;
    return 0;
}

// Whether the peak could be set back to the resident memory of now.
bool ResetPeak()
{
    std::ofstream ClearRefs("/proc/self/clear_refs");
    ClearRefs << "5";
    ClearRefs.close();
    return ClearRefs.good();
}

// The memory of a mesh and its drawing goes back to the system when the mesh or everything
// is freed, on one thread as on many, whichever threads filled it: nothing stays with the C
// library's arenas, the worker threads' included, nor behind the threshold for mapping
// blocks that the library raises once a large block was freed (as the first, smaller grid's
// were). Drawn at a pixel ratio of 2, so that the drawing scales the points too.
TEST(Memory, FreeingGivesTheMeshAndTheDrawingsMemoryBackToTheSystem)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers' allocators hold freed blocks back (quarantine, per-thread caches), so
    // the resident size says nothing there about what the C library gives back.
    GTEST_SKIP() << "resident sizes are the sanitizer allocator's";
#endif
    const int32_t Many = std::max(4, platform::DefaultThreadCount());
    size_t OneThreadPeak = 0;
    for (const int32_t Threads : {1, Many}) {
        SCOPED_TRACE(Threads);
        TBitmap Target;
        Target.SetSize(400, 300);
        Target.SetPixelRatio(2);
        TGraph3D Graph(nullptr);
        Graph.SetSize(400, 300);
        Graph.SetUseColors(true);
        Graph.SetThreadCount(Threads);
        TGraph3DInspector Inspect(Graph);
        // A first drawing of a smaller grid loads what stays loaded (fonts, the threads).
        AddRippledDome(Graph, 200);
        Inspect.DrawGraph(Target.Canvas(), false);
        Graph.ClearAll();
        AddRippledDome(Graph, 500);

        const size_t Before = ResidentBytes();
        const bool Peaks = ResetPeak();
        Inspect.DrawGraph(Target.Canvas(), false);
        const size_t Drawn = ResidentBytes();
        ASSERT_GT(Drawn, Before + (size_t{8} << 20)) << "the mesh of 249001 cells is resident";
        // Threads that share the drawing add the cells gathered in the depth order and the
        // room to sort them into bands, a few bytes a cell, to what one thread needs.
        if (Peaks && Threads == 1) {
            OneThreadPeak = PeakResidentBytes() - Before;
        } else if (Peaks) {
            const size_t Cells = size_t{499} * 499;
            EXPECT_LE(PeakResidentBytes() - Before,
                      OneThreadPeak + Cells * (sizeof(TDepthCell) + 12))
                << "one thread's peak " << OneThreadPeak / 1024 << " KiB";
        }
        // A few pages of the C library's and the task library's own are allowed for.
        const size_t Margin = size_t{4} << 20;
        Inspect.FreeTrapezes();
        EXPECT_LE(ResidentBytes(), Before + Margin)
            << "after FreeTrapezes, of " << (Drawn - Before) / 1024 << " KiB drawn";

        Inspect.DrawGraph(Target.Canvas(), false);
        Graph.ClearAll();
        EXPECT_LE(ResidentBytes(), Before + Margin)
            << "after ClearAll, of " << (Drawn - Before) / 1024 << " KiB drawn";
    }
}

// The stale mesh is let go before the new one is allocated, so a rebuild needs no more
// memory than the first build did.
TEST(Memory, ARebuildHoldsNoOldMeshWhileItAllocates)
{
    TGraph3D Graph(nullptr);
    TCountingCanvas Canvas;
    Graph.RedirectCanvas(&Canvas);
    TGraph3DInspector Inspect(Graph);
    AddSurface(Graph, SurfaceLines, SurfaceSamples);
    Graph.Paint();
    Graph.AddLine(SurfaceLine(SurfaceLines, SurfaceSamples));

    size_t MostHeld = 0;
    size_t Allocations = 0;
    {
        TAllocationWatch Watch(1024, [&](size_t) {
            MostHeld = std::max(MostHeld, Inspect.MeshStorageBytes());
            ++Allocations;
        });
        Graph.Paint();
    }
    EXPECT_GT(Allocations, 0u);
    EXPECT_EQ(MostHeld, 0u);
    EXPECT_EQ(Graph.GetTrapezes().size(), size_t{SurfaceLines * (SurfaceSamples - 1)});
}

// The host's view of the cells, made on its first reading after a turn: without room for it
// the reading is the control's error and changes nothing, and the next one gives the cells
// in the order a control that never failed gives.
TEST(Memory, TheCellsViewWithoutRoomIsTheControlsError)
{
    auto turned = [](TGraph3D& G, TCountingCanvas& C) {
        G.RedirectCanvas(&C);
        AddSurface(G, SurfaceLines, SurfaceSamples);
        G.Paint();
        G.SetTheta(100);
        G.Paint();
    };
    TGraph3D Reference(nullptr);
    TCountingCanvas ReferenceCanvas;
    turned(Reference, ReferenceCanvas);
    const std::vector<TTrapeze> Expected = ToVector(Reference.GetTrapezes());

    TGraph3D Graph(nullptr);
    TCountingCanvas Canvas;
    turned(Graph, Canvas);
    std::string Result;
    {
        TAllocationFailure Failure(0, 0);
        Result = Outcome([&Graph] { (void)Graph.GetTrapezes(); });
        EXPECT_TRUE(Failure.Failed());
    }
    EXPECT_EQ(Result, "Graph3D.GetTrapezes: Not enough memory for " +
                          std::to_string(Expected.size()) + " cells");
    const std::vector<TTrapeze> Cells = ToVector(Graph.GetTrapezes());
    ASSERT_EQ(Cells.size(), Expected.size());
    EXPECT_EQ(std::memcmp(Cells.data(), Expected.data(), Cells.size() * sizeof(TTrapeze)), 0);
}

TEST(Memory, IndexedAccessorsRaiseTheIndexError)
{
    TGraph3D Graph(nullptr);
    AddSurface(Graph, 2, 3);
    EXPECT_EQ(Outcome([&Graph] { (void)Graph.GetLine(1); }), "ok");
    EXPECT_EQ(Outcome([&Graph] { (void)Graph.GetIsodose(9); }), "ok");
    for (const int32_t Index : {-1, 2, 2147483647})
        EXPECT_EQ(Outcome([&Graph, Index] { (void)Graph.GetLine(Index); }),
                  "Index out of bounds: " + std::to_string(Index));
    for (const int32_t Index : {-1, 10, -2147483647 - 1})
        EXPECT_EQ(Outcome([&Graph, Index] { (void)Graph.GetIsodose(Index); }),
                  "Index out of bounds: " + std::to_string(Index));
}
