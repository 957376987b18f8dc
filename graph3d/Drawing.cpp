#include "graph3d/Graph3D.h"
