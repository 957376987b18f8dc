#include "Unit2.h"

#include <QVBoxLayout>

namespace graph3d
{

TfrmCopy* frmCopy = nullptr;

namespace
{

constexpr int OuterWidth = 696;
constexpr int OuterHeight = 593;

}  // namespace

TfrmCopy::TfrmCopy() : QDialog(nullptr)
{
    frmCopy = this;
    setWindowTitle("frmCopy");
    setFont(DesignFont());
    ScrollBox1 = new QScrollArea(this);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(ScrollBox1);
    Image1 = new TImage(nullptr);
    Image1->setGeometry(0, 0, 429, 341);
    ScrollBox1->setWidget(Image1);
    PlaceDesignedWindow(*this, OuterWidth, OuterHeight);
}

TfrmCopy::~TfrmCopy()
{
    if (frmCopy == this)
        frmCopy = nullptr;
}

void TfrmCopy::setVisible(bool Visible)
{
    if (Visible && !isVisible())
        FormShow();
    QDialog::setVisible(Visible);
}

void TfrmCopy::FormShow()
{
    // The picture holder takes the bitmap's size, so that the box scrolls over all of it.
    Image1->resize(Image1->Picture().Width(), Image1->Picture().Height());
}

}  // namespace graph3d
