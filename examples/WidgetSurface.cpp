// A Qt program written the Qt way around the surface plot: a Graph3DWidget in a main
// window, filled in one call from rows of numbers, with a spin box and a check box bound
// to its properties in both directions. Drag with the left button to turn the view, turn
// the wheel to zoom, drag with the middle button to pan. With --smoke it quits after the
// first full drawing, exiting 0 only if one happened and the bindings followed it.

#include <graph3d/qt/Graph3DWidget.h>
#include <graph3d/qt/QtApplication.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

namespace
{

// z = sin(x)·cos(y) on a grid of n × n over -π..π both ways.
std::vector<std::vector<double>> Wave(int n)
{
    constexpr double Pi = std::numbers::pi;
    std::vector<std::vector<double>> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            rows[static_cast<size_t>(i)].push_back(std::sin(-Pi + 2 * Pi * j / (n - 1)) *
                                                   std::cos(-Pi + 2 * Pi * i / (n - 1)));
    return rows;
}

}  // namespace

int main(int argc, char** argv)
{
    graph3d::TQtApplication app(argc, argv);
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;

    QMainWindow window;
    window.setWindowTitle("Graph3DWidget example");
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* plot = new graph3d::Graph3DWidget;
    layout->addWidget(plot, 1);
    auto* controls = new QHBoxLayout;
    auto* theta = new QSpinBox;
    theta->setRange(0, 360);
    theta->setWrapping(true);
    theta->setPrefix("theta ");
    auto* bands = new QCheckBox("colour bands");
    controls->addWidget(theta);
    controls->addWidget(bands);
    controls->addStretch();
    layout->addLayout(controls);
    window.setCentralWidget(central);

    // The data range runs over -π..π both ways; the control fits it into its cube.
    const float pi = static_cast<float>(std::numbers::pi);
    plot->setData(Wave(60), graph3d::TGroundRange{-pi, pi}, graph3d::TGroundRange{-pi, pi});
    plot->setCaption("z = sin(x) cos(y)");
    plot->setMouseControl(graph3d::Graph3DWidget::MouseControl::Rotate);
    plot->setUseColors(true);
    // Ten bands from blue at the bottom to red at the top, on the control itself.
    for (uint8_t k = 0; k < 10; ++k)
        plot->control().SetIsodose(k, graph3d::RGB(25 * (k + 1), 40, 250 - 25 * k),
                                   10.0f * (k + 1));

    // Each binding goes both ways: the mouse turns the view and the spin box follows.
    theta->setValue(plot->theta());
    bands->setChecked(plot->useColors());
    QObject::connect(theta, &QSpinBox::valueChanged, plot, &graph3d::Graph3DWidget::setTheta);
    QObject::connect(plot, &graph3d::Graph3DWidget::thetaChanged, theta, &QSpinBox::setValue);
    QObject::connect(bands, &QCheckBox::toggled, plot, &graph3d::Graph3DWidget::setUseColors);
    QObject::connect(plot, &graph3d::Graph3DWidget::useColorsChanged, bands,
                     &QCheckBox::setChecked);

    int draws = 0;
    QObject::connect(plot, &graph3d::Graph3DWidget::afterDraw, &window, [&] {
        ++draws;
        window.statusBar()->showMessage(QString("zoom %1, pan %2, %3")
                                            .arg(plot->zoomX(), 0, 'f', 2)
                                            .arg(plot->pan().x())
                                            .arg(plot->pan().y()));
        if (smoke)
            app.quit();
    });
    window.resize(560, 520);
    window.show();
    // A property set from code repaints on its own.
    theta->setValue(30);
    if (smoke)
        QTimer::singleShot(10000, &app, [&app] { app.exit(1); });

    const int result = app.exec();
    if (smoke) {
        std::printf("%d full drawing(s), theta %d\n", draws, plot->theta());
        return draws > 0 && plot->theta() == 30 ? 0 : 1;
    }
    return result;
}
