#include "graph3d/Graph3D.h"

#include <gtest/gtest.h>

TEST(GraphLine, RejectsFewerThanTwoSamples)
{
    for (int32_t n : {1, 0, -5}) {
        try {
            TGraphLine line(n);
            FAIL() << "no exception for " << n;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Cannot create a TGraphLine with " + std::to_string(n) + " value(s)");
        }
    }
}
