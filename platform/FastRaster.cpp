#include "platform/FastRaster.h"
