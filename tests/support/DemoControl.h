#pragma once
// A fixture for the control's own loops (dragging, scrolling): a 400 × 300 control holding
// the built demonstration surface, drawing into a recording canvas, with scripted
// application services and the cursor in its middle. It counts the drawings that end with
// AfterDraw and the ends of the scrolling.

#include "Inspector.h"
#include "support/DemoGraph.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptedApplication.h"

#include <graph3d/Graph3D.h>

#include <gtest/gtest.h>

namespace graph3d
{

constexpr int32_t DemoControlWidth = 400;
constexpr int32_t DemoControlHeight = 300;

class DemoControlTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Watch(graph);
        AddDemoSurface(graph);
        // Built now, so that the first scrolling step's build does not widen the line range.
        TGraph3DInspector(graph).Recalculate();
        rec.Clear();
        app.Cursor = Point(DemoControlWidth / 2, DemoControlHeight / 2);
    }

    // Gives `g` the fixture's size and canvas, and counts its drawings and scrolling ends.
    void Watch(TGraph3D& g)
    {
        g.SetSize(DemoControlWidth, DemoControlHeight);
        g.RedirectCanvas(&rec);
        g.OnStopScrolling = [this, &g](TObject* sender) {
            EXPECT_EQ(sender, &g);
            ++stops;
        };
        g.AfterDraw = [this](TObject*) { ++afterDraws; };
    }

    TScriptedApplication app;
    TServicesGuard guard{app};
    TRecordingCanvas rec{Rect(0, 0, DemoControlWidth, DemoControlHeight)};
    int afterDraws = 0;
    int stops = 0;
    TGraph3D graph{nullptr};
};

}  // namespace graph3d
