#pragma once
// For the tests: the file systems here all have unnamed files, so the tests turn them off
// to reach the named temporary that other file systems get.

namespace graph3d::detail
{

// Whether TOutputFile may use O_TMPFILE (the default); affects files opened afterwards.
void AllowUnnamedFiles(bool Allowed);

}  // namespace graph3d::detail
