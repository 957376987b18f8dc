// TEMPORARY: placeholders for operations still being written, so that everything links
// while the control is built in parallel. Whoever implements an operation deletes its
// placeholder here. This file is deleted once it is empty.

#include "graph3d/Graph3D.h"

namespace {
[[noreturn]] void Pending(const char* what) { throw Exception(std::string("not implemented yet: ") + what); }
}  // namespace

// Mesh
void TGraph3D::BuildTrapezes() { Pending("BuildTrapezes"); }
// View
int32_t TGraph3D::GetTheta() const { Pending("GetTheta"); }
void TGraph3D::SetTheta(int32_t) { Pending("SetTheta"); }
int32_t TGraph3D::GetPhi() const { Pending("GetPhi"); }
void TGraph3D::SetPhi(int32_t) { Pending("SetPhi"); }
void TGraph3D::SetZoomX(float) { Pending("SetZoomX"); }
void TGraph3D::SetZoomY(float) { Pending("SetZoomY"); }
void TGraph3D::SetPan(TPoint) { Pending("SetPan"); }
void TGraph3D::CalcScale() { Pending("CalcScale"); }
void TGraph3D::Centre() { Pending("Centre"); }
TPoint TGraph3D::Project(const TPoint3D&) const { Pending("Project"); }
void TGraph3D::CalcEyePoint() { Pending("CalcEyePoint"); }
float TGraph3D::Distance2D(const TPoint3D&, const TPoint3D&) { Pending("Distance2D"); }
void TGraph3D::SortTrapezes() { Pending("SortTrapezes"); }
void TGraph3D::ProjectTrapezes() { Pending("ProjectTrapezes"); }
float TGraph3D::ClampToWater(float) const { Pending("ClampToWater"); }
// Colouring
void TGraph3D::SetDataColor(TColor) { Pending("SetDataColor"); }
void TGraph3D::SetAxesColor(TColor) { Pending("SetAxesColor"); }
void TGraph3D::SetIsodose(uint8_t, TColor, float) { Pending("SetIsodose"); }
void TGraph3D::AssignColors() { Pending("AssignColors"); }
