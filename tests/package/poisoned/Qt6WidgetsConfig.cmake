# Stands in for an installed Qt Widgets that must not be looked up.
message(FATAL_ERROR "Qt6Widgets was looked up, although only Graph3D's core was asked for")
