/*
 * Builds a modal-style form from a graph's current water mode and level, and lets the caller read
 * the edited choice back through Mode() and Level(); the graph itself is taken const and stays
 * unchanged here.
 */
#include "viewer/WaterLevelDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace graph3d::viewer
{

TWaterLevelDialog::TWaterLevelDialog(const TGraph3D& Graph, QWidget* Parent) : QDialog(Parent)
{
    setWindowTitle(tr("Water level"));
    FMode = new QButtonGroup(this);
    auto* Modes = new QHBoxLayout;
    const std::pair<TWaterMode, QString> Choices[] = {
        {wmNone, tr("&None")},
        {wmAbove, tr("&Above (covers the low ground)")},
        {wmBelow, tr("&Below (cuts off above)")}};
    for (const auto& [Mode, Text] : Choices) {
        auto* Button = new QRadioButton(Text, this);
        // The enum value serves as the button id, so Mode() can cast the checked id straight back.
        FMode->addButton(Button, Mode);
        Modes->addWidget(Button);
    }
    // button() returns null for an id not in the group, so every mode the graph can hold needs an
    // entry in Choices.
    FMode->button(Graph.GetWaterMode())->setChecked(true);

    FLevel = new QDoubleSpinBox(this);
    FLevel->setRange(0, 100);
    FLevel->setDecimals(1);
    FLevel->setSuffix(" %");
    // Set after range and decimals, which clamp and round it: 33.33 becomes 33.3, and Level()
    // returns that even if untouched.
    FLevel->setValue(Graph.GetWaterLevel());

    auto* Form = new QFormLayout;
    Form->addRow(tr("Mode:"), Modes);
    Form->addRow(tr("&Level:"), FLevel);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Form);
    Layout->addWidget(Buttons);
}

TWaterMode TWaterLevelDialog::Mode() const
{
    return static_cast<TWaterMode>(FMode->checkedId());
}

float TWaterLevelDialog::Level() const
{
    return static_cast<float>(FLevel->value());
}

}  // namespace graph3d::viewer
