# Stands in for an installed Qt Svg that must not be looked up.
message(FATAL_ERROR "Qt6Svg was looked up, although only Graph3D's core was asked for")
