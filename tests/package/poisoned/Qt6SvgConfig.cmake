# Stands in for an installed Qt Svg that must not be looked up: no part of Graph3D links it.
message(FATAL_ERROR "Qt6Svg was looked up, although no part of Graph3D links it")
