#include "FuzzCheck.h"

#include <cstdio>
#include <cstdlib>

namespace graph3d {

void FuzzFail(const std::string& what)
{
    std::fprintf(stderr, "graph3d fuzz: invariant broken: %s\n", what.c_str());
    std::abort();
}

}  // namespace graph3d
