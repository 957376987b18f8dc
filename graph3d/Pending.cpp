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
// Recalculation and drawing
void TGraph3D::SetUseColors(bool) { Pending("SetUseColors"); }
void TGraph3D::SetWaterLevel(TWaterMode, float) { Pending("SetWaterLevel"); }
void TGraph3D::Recalculate() { Pending("Recalculate"); }
void TGraph3D::Paint() { Pending("Paint"); }
void TGraph3D::DrawGraph(TCanvas&, bool) { Pending("DrawGraph"); }
void TGraph3D::ClearCanvas(TCanvas&) { Pending("ClearCanvas"); }
void TGraph3D::ClearPlot() { Pending("ClearPlot"); }
void TGraph3D::DrawFrame(TCanvas&) { Pending("DrawFrame"); }
void TGraph3D::EraseFrame(TCanvas&) { Pending("EraseFrame"); }
void TGraph3D::DrawCaption(TCanvas&) { Pending("DrawCaption"); }
void TGraph3D::DrawAxisX(bool, TPenStyle, TCanvas&) { Pending("DrawAxisX"); }
void TGraph3D::DrawAxisY(bool, TPenStyle, TCanvas&) { Pending("DrawAxisY"); }
void TGraph3D::DrawAxisZ(bool, TPenStyle, TCanvas&) { Pending("DrawAxisZ"); }
void TGraph3D::DrawEdgeX(bool, TPenStyle, TCanvas&) { Pending("DrawEdgeX"); }
void TGraph3D::DrawEdgeY(bool, TPenStyle, TCanvas&) { Pending("DrawEdgeY"); }
void TGraph3D::DrawAllAxes(bool) { Pending("DrawAllAxes"); }
void TGraph3D::DrawTrapezes(TCanvas&) { Pending("DrawTrapezes"); }
void TGraph3D::SetShowFrame(bool) { Pending("SetShowFrame"); }
void TGraph3D::SetDrawAxes(bool) { Pending("SetDrawAxes"); }
void TGraph3D::SetDrawHiddenLines(bool) { Pending("SetDrawHiddenLines"); }
TFont& TGraph3D::GetFont() { Pending("GetFont"); }
void TGraph3D::SetFont(const TFont&) { Pending("SetFont"); }
void TGraph3D::SetCaption(const std::string&) { Pending("SetCaption"); }
void TGraph3D::SetLabelX(const std::string&) { Pending("SetLabelX"); }
void TGraph3D::SetLabelY(const std::string&) { Pending("SetLabelY"); }
void TGraph3D::SetLabelZ(const std::string&) { Pending("SetLabelZ"); }
void TGraph3D::SetViewPercentage(int8_t) { Pending("SetViewPercentage"); }
void TGraph3D::WMSize(TMessage&) { Pending("WMSize"); }
void TGraph3D::DrawAxisLine(const TPoint3D&, const TPoint3D&, const std::string*, int32_t, bool, TPenStyle, TCanvas&) { Pending("DrawAxisLine"); }
// Bitmap copy
std::unique_ptr<TBitmap> TGraph3D::CopyToBitmap(bool) { Pending("CopyToBitmap"); }
