// graph3d-render run as a user runs it: the built program on small files written here, its
// pictures compared pixel by pixel with the control's own copy for the same settings, every
// input format, and every error with its exit status and message, leaving no file behind.

#include "render/InputFile.h"
#include "render/Progress.h"
#include "render/RenderGraph.h"
#include "render/RenderOptions.h"
#include "support/DemoGraph.h"
#include "support/NpyFile.h"
#include "support/TestFolder.h"
#include "support/ZipFile.h"

#include <graph3d/Graph3D.h>
#include <graph3d/Version.h>
#include <graph3d/qt/QtBridge.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace graph3d;

namespace
{

// The outcome of one run. Status is the exit code of a program that ended normally and -1
// otherwise. An exit code on this platform lies between 0 and 255, so -1 cannot be mistaken for
// one.
struct TResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// An uneven surface of 12 samples by 9 lines, whole numbers so that every .npy type holds
// them exactly.
constexpr int Rows = 9;
constexpr int Columns = 12;
// The slopes give the surface a direction and the remainder roughens it, so a flipped or
// transposed reading draws a different picture. Height(4, 5) is 20 + 15 - 8 + 43 % 5 = 30. The
// values run from 5, at row 8 and column 0, to 56, at row 0 and column 11, which fits even an
// unsigned byte. A change must keep that range, because one input stores the grid as "|u1".
double Height(int Row, int Column)
{
    return 20 + 3 * Column - 2 * Row + (Row * 7 + Column * 3) % 5;
}

// The samples in C order, row after row, so that sample (r, c) stands at r * Columns + c. The test
// of holes relies on this to place its NaN.
std::vector<double> RowMajor()
{
    std::vector<double> Values;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            Values.push_back(Height(r, c));
    return Values;
}

// The same samples in Fortran order, column after column: sample (4, 5) stands at 5 * 9 + 4 = 49.
// This goes with a .npy header whose Fortran flag is set and whose shape is still given as rows by
// columns.
std::vector<double> ColumnMajor()
{
    std::vector<double> Values;
    for (int c = 0; c < Columns; ++c)
        for (int r = 0; r < Rows; ++r)
            Values.push_back(Height(r, c));
    return Values;
}

// Writes the grid as text, one row per line, starting "20 26 27" with the default separator. The
// separator stands only between values. A caller that wants one at the end of each line as well
// puts it into LineEnd, as the CSV input does with ",\r\n".
std::string TextGrid(const std::string& Separator = " ", const std::string& LineEnd = "\n")
{
    std::string Text;
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c)
            Text += (c ? Separator : "") + std::to_string(static_cast<int>(Height(r, c)));
        Text += LineEnd;
    }
    return Text;
}

// The shape as the Python tuple a .npy header holds, "(9, 12)", rows first.
const std::string Shape = "(" + std::to_string(Rows) + ", " + std::to_string(Columns) + ")";

// An input file: its name, its bytes and the options it is read with.
struct TInput {
    const char* Name;
    std::string Data;
    std::vector<std::string> Options;
};

// The fixture for the tests of the built program. Run starts it and collects what it says, Picture
// adds the demand that it succeeds without a word and loads what it drew, and ExpectEachDraws
// compares such pictures with an expected one. Tests that expect an error, a warning or a vector
// file call Run directly.
class RenderProgram : public TTestFolder
{
  protected:
    // Each input, read from its file and from standard input, draws Expected.
    void ExpectEachDraws(std::span<const TInput> Inputs, const QImage& Expected);

    // Runs the program in the test's directory, so that messages name files as given.
    // Before the program starts, Child runs in its process (to lower a limit or to become
    // another user).
    TResult Run(const std::vector<std::string>& Args, const std::string& Input = "",
                const std::function<void()>& Child = nullptr) const
    {
        QProcess Process;
        Process.setWorkingDirectory(FDir.path());
        // The modifier runs in the forked child before the program is loaded, so a lowered limit
        // or a changed user applies to that process alone and not to the tests that follow.
        if (Child)
            Process.setChildProcessModifier(Child);
        QStringList List;
        for (const std::string& Arg : Args)
            List << QString::fromStdString(Arg);
        // The arguments go to the program as a list, without a shell, so blanks, commas and # in
        // them arrive as written, as in the caption " Title ".
        Process.start(GRAPH3D_RENDER_PROGRAM, List);
        EXPECT_TRUE(Process.waitForStarted());
        if (!Input.empty())
            Process.write(Input.data(), static_cast<qint64>(Input.size()));
        // Closing the channel gives the program the end of its standard input once the text has
        // been written. Without it a run that reads "-" would wait for more until the time below
        // ran out. An empty Input thus means an empty standard input.
        Process.closeWriteChannel();
        // Waits up to two minutes. A program that is still running then fails the test here
        // instead of blocking the whole suite.
        EXPECT_TRUE(Process.waitForFinished(120000));
        TResult Result;
        // The exit code means something only after a normal exit. A program ended by a signal gets
        // -1, which matches no status the tests expect.
        Result.Status = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
        Result.Out = Process.readAllStandardOutput().toStdString();
        Result.Err = Process.readAllStandardError().toStdString();
        return Result;
    }

    // Runs the program and returns its picture; it must succeed silently. Plain: from the
    // control's defaults (--plain), as the control's own copies here are drawn.
    QImage Picture(std::vector<std::string> Args, const std::string& Input = "",
                   bool Plain = true) const
    {
        // Added before the run and after the caller's options. A test of the program's own look
        // passes false, since this option would take that look away.
        if (Plain)
            Args.push_back("--plain");
        const TResult Result = Run(Args, Input);
        EXPECT_EQ(Result.Status, 0) << Result.Err;
        EXPECT_EQ(Result.Err, "");
        std::string Output;
        // Finds the output name from the arguments themselves, so callers do not give it twice.
        // The bound i + 1 keeps a final "-o" without a name from reading past the end. Only the
        // spelling "-o" is recognised, so callers of Picture must use it and not --output.
        for (size_t i = 0; i + 1 < Args.size(); ++i)
            if (Args[i] == "-o")
                Output = Args[i + 1];
        // The program wrote the name relative to its working directory, which is the test's
        // folder. The test process runs elsewhere and needs the path that Path gives.
        QImage Image(QString::fromStdString(Path(Output)));
        EXPECT_FALSE(Image.isNull()) << Output;
        // One pixel layout for every picture, whatever its file held, so that Difference compares
        // like with like. Alpha is lost here, so a test of transparency has to load the file
        // itself.
        return Image.convertToFormat(QImage::Format_RGB32);
    }
};

// The first differing pixel, or "" when the two pictures are the same.
std::string Difference(const QImage& A, const QImage& B)
{
    // Sizes come first, because the loops below run over A's size and would otherwise ask B for
    // pixels it may not have.
    if (A.size() != B.size())
        return "sizes " + std::to_string(A.width()) + "x" + std::to_string(A.height()) + " and " +
               std::to_string(B.width()) + "x" + std::to_string(B.height());
    int Count = 0;
    std::string First;
    // The mask leaves out the top byte, which holds alpha, and compares red, green and blue.
    // Count++ is reached only for a differing pixel, so First is set at the first one in row order
    // while the count goes on to the end.
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            if ((A.pixel(x, y) & 0xFFFFFF) != (B.pixel(x, y) & 0xFFFFFF) && Count++ == 0)
                First = "first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return Count ? std::to_string(Count) + " pixels differ, " + First : "";
}

void RenderProgram::ExpectEachDraws(std::span<const TInput> Inputs, const QImage& Expected)
{
    // Each input is drawn twice with the same options, once from a file of its own name and once
    // from standard input. The second run has no file name to go by, so an input without options
    // must be recognised by its bytes.
    for (const TInput& Input : Inputs) {
        SCOPED_TRACE(Input.Name);
        Write(Input.Name, Input.Data);
        std::vector<std::string> Args{Input.Name, "-o", "out.png"};
        Args.insert(Args.end(), Input.Options.begin(), Input.Options.end());
        EXPECT_EQ(Difference(Picture(Args), Expected), "");
        // The second run writes over the out.png of the first. A run that failed without touching
        // the file could not pass on the old picture, because Picture also demands status 0.
        Args[0] = "-";
        EXPECT_EQ(Difference(Picture(Args, Input.Data), Expected), "") << "from standard input";
    }
}

// Where the grid lies on the ground. The defaults give one unit per column and per row, x from 0
// to 11 and y from 0 to 8. X0 may be greater than X1, which is how a reversed range such as 10:0
// is stated.
struct TGround {
    float X0 = 0, X1 = Columns - 1, Y0 = 0, Y1 = Rows - 1;
};

// The control's own copy: settings first, then the data, a first drawing, the settings a
// drawing must precede, and the copy.
QImage ControlPicture(const std::function<void(TGraph3D&)>& Settings,
                      const std::function<void(TGraph3D&)>& AfterDrawing, bool White,
                      const TGround& Ground = {})
{
    TGraph3D Graph(nullptr);
    // The size is set before Settings runs, so that a case can replace it. 500 x 480 has to equal
    // the program's default size, since most cases give no --size.
    Graph.SetSize(500, 480);
    if (Settings)
        Settings(Graph);
    for (int r = 0; r < Rows; ++r) {
        auto Line = std::make_unique<TGraphLine>(Columns);
        // Spreads the rows evenly from Y0 to Y1. With a range of -3 to 3, row 2 lies at -3 + 6 * 2
        // / 8 = -1.5. The sum is formed in long double and rounded to float once, at the end, so
        // that no rounding on the way can shift a line and with it some pixels.
        const float Y = static_cast<float>(
            Ground.Y0 + (static_cast<long double>(Ground.Y1) - Ground.Y0) * r / (Rows - 1));
        Line->StartPoint = Point3D(Ground.X0, Y, 0);
        Line->EndPoint = Point3D(Ground.X1, Y, 0);
        for (int c = 0; c < Columns; ++c)
            Line->SetValue(c, static_cast<float>(Height(r, c)));
        // The graph takes the line over. Line is null after the move, so its points and values
        // must be set before this call.
        Graph.AddLine(std::move(Line));
    }
    // The bitmap is thrown away. What counts is the state this drawing leaves in Graph, which the
    // pan, the range of lines and Fit build on.
    Graph.CopyToBitmap(false);
    if (AfterDrawing)
        AfterDrawing(Graph);
    return BitmapImage(*Graph.CopyToBitmap(White)).convertToFormat(QImage::Format_RGB32);
}

// The control's picture of any rows of values, at the positions a matrix gets.
QImage ControlPictureOf(const std::vector<std::vector<float>>& Values)
{
    TGraph3D Graph(nullptr);
    Graph.SetSize(500, 480);
    for (size_t r = 0; r < Values.size(); ++r) {
        // The length is taken from each row, not from Columns, because this also draws grids of
        // other shapes: the transposed one has 12 rows of 9 values and the table of triples 108
        // rows of 3. Row r lies at y = r, with x from 0 to Count - 1.
        const auto Count = static_cast<int32_t>(Values[r].size());
        auto Line = std::make_unique<TGraphLine>(Count);
        Line->StartPoint = Point3D(0, static_cast<float>(r), 0);
        Line->EndPoint = Point3D(static_cast<float>(Count - 1), static_cast<float>(r), 0);
        for (int32_t c = 0; c < Count; ++c)
            Line->SetValue(c, Values[r][static_cast<size_t>(c)]);
        Graph.AddLine(std::move(Line));
    }
    return BitmapImage(*Graph.CopyToBitmap(false)).convertToFormat(QImage::Format_RGB32);
}

// The test surface as gnuplot's x y z triples: x the column, y the row.
std::string TriplesText(bool BlankLines)
{
    // Starts with a comment line that the reader has to pass over. With BlankLines an empty line
    // follows every scan, the last one included. Without them a new scan shows only in the values,
    // where x falls back from 11 to 0 and y goes up by one.
    std::string Text = "# x y z\n";
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c)
            Text += std::to_string(c) + " " + std::to_string(r) + " " +
                    std::to_string(static_cast<int>(Height(r, c))) + "\n";
        if (BlankLines)
            Text += "\n";
    }
    return Text;
}

}  // namespace

// Each case pairs command line options with the calls on the control they stand for, and the two
// pictures must agree in every pixel. An option that is misread, ignored or applied at the wrong
// moment shows as a difference. A new option needs both halves of a case.
TEST_F(RenderProgram, DrawsWhatTheControlDrawsWithTheSameSettings)
{
    Write("grid.txt", TextGrid());
    // Settings holds the calls made before the data is added and AfterDrawing those that need a
    // drawing first. White and Ground have defaults, so a case names them only where it departs
    // from the control's own.
    struct TCase {
        const char* Name;
        std::vector<std::string> Options;
        std::function<void(TGraph3D&)> Settings;
        std::function<void(TGraph3D&)> AfterDrawing;
        bool White = false;
        TGround Ground = {};
    };
    const TCase Cases[] = {
        {"defaults", {}, nullptr, nullptr},
        {"size, angles, zoom and pan",
         {"--size", "320x240", "--theta", "-30", "--phi", "300", "--zoom", "0.8,0.6", "--pan",
          "12,-7"},
         [](TGraph3D& G) {
             // The angle "-30" has to be read as the value of --theta although it starts like an
             // option. The pan belongs to the same command line but is set in the second function,
             // after a drawing.
             G.SetSize(320, 240);
             G.SetTheta(-30);
             G.SetPhi(300);
             G.SetZoomX(0.8f);
             G.SetZoomY(0.6f);
         },
         [](TGraph3D& G) { G.SetPan(Point(12, -7)); }},
        {"bands, water, background and white",
         {"--colors", "--band", "0:10:#00ff00", "--band", "9:60:clBlue", "--band", "3:40",
          "--water", "above:30", "--white", "--background", "clBtnFace"},
         [](TGraph3D& G) {
             // A band is written index:percent:colour, so 0:10:#00ff00 is SetIsodose(0, RGB(0,
             // 255, 0), 10). The band 3:40 leaves the colour out, and the matching call passes
             // clNone. The bands are given out of order, since each is addressed by its index.
             G.SetColor(clBtnFace);
             G.SetUseColors(true);
             G.SetIsodose(0, RGB(0, 255, 0), 10);
             G.SetIsodose(9, clBlue, 60);
             G.SetIsodose(3, clNone, 40);
             G.SetWaterLevel(wmAbove, 30);
         },
         nullptr,
         true},
        {"colours, frame, wire frame, caption, labels, range and view",
         {"--data-color", "red", "--axes-color", "#123456", "--no-frame", "--wireframe",
          "--caption", " Title ", "--labels", "A,B,C", "--view-percent", "60", "--range", "-5:50",
          "--water", "below:70", "--background", "#fafad2"},
         [](TGraph3D& G) {
             // Colours are written red, green, blue, so #fafad2 is RGB(0xfa, 0xfa, 0xd2). The
             // single option --range stands for three calls here: the fixed scale is switched on
             // and its lower and upper ends are set. The blanks around the title must survive on
             // both sides.
             G.SetColor(RGB(0xfa, 0xfa, 0xd2));
             G.SetDataColor(clRed);
             G.SetAxesColor(RGB(0x12, 0x34, 0x56));
             G.SetShowFrame(false);
             G.SetDrawHiddenLines(false);
             G.SetCaption(" Title ");
             G.SetLabelX("A");
             G.SetLabelY("B");
             G.SetLabelZ("C");
             G.SetViewPercentage(60);
             G.SetFixedScale(true);
             G.SetFixedZMin(-5);
             G.SetFixedZMax(50);
             G.SetWaterLevel(wmBelow, 70);
         },
         nullptr},
        {"a caption and labels beyond ASCII",
         {"--caption", "H\xC3\xB6he \xE2\x89\xA4 5 \xCE\xBCm", "--labels",
          "\xC3\x84,\xCE\xA9,\xC3\x9F"},
         [](TGraph3D& G) {
             // The control gets the very UTF-8 bytes that the command line carries, so a program
             // that read its arguments in another encoding would draw other characters.
             G.SetCaption("H\xC3\xB6he \xE2\x89\xA4 5 \xCE\xBCm");
             G.SetLabelX("\xC3\x84");
             G.SetLabelY("\xCE\xA9");
             G.SetLabelZ("\xC3\x9F");
         },
         nullptr},
        {"a caption in characters of other fonts",
         {"--caption", "\xE9\xAB\x98\xE3\x81\x95 Title"},
         [](TGraph3D& G) { G.SetCaption("\xE9\xAB\x98\xE3\x81\x95 Title"); },
         nullptr},
        {"no axes, a range of lines, a view percentage beyond the limit",
         {"--no-axes", "--lines", "2:5", "--view-percent", "300", "--theta", "400"},
         [](TGraph3D& G) {
             // The two odd values are treated differently: a view percentage of 300 is expected to
             // draw as 127 does, while an angle of 400 goes to the control as it is.
             G.SetDrawAxes(false);
             G.SetViewPercentage(127);
             G.SetTheta(400);
         },
         [](TGraph3D& G) {
             G.SetFirstLine(2);
             G.SetLastLine(5);
         }},
        {"the look: filled and shaded, a colour map, ticks, the colour bar and the fit",
         {"--style", "filled", "--shade", "--light", "90,20", "--colormap", "magma", "--ticks",
          "--colorbar", "--fit"},
         [](TGraph3D& G) {
             // The command line has no --colors, yet the control gets SetUseColors(true): naming a
             // colour map is expected to switch the colours on by itself. The next case expects
             // the same of --bands-from.
             G.SetCellStyle(csFilled);
             G.SetShading(true);
             G.SetLight(90, 20);
             G.SetColorMap("magma");
             G.SetUseColors(true);
             G.SetShowTicks(true);
             G.SetShowColorBar(true);
         },
         [](TGraph3D& G) { G.Fit(); }},
        {"filled and outlined, ten bands from a map",
         {"--style", "filled-outline", "--bands-from", "cividis", "--data-color", "#204060"},
         [](TGraph3D& G) {
             G.SetCellStyle(csFilledOutlined);
             G.SetIsodosesFromColorMap("cividis");
             G.SetUseColors(true);
             G.SetDataColor(RGB(0x20, 0x40, 0x60));
         },
         nullptr},
        {"ground ranges, one reversed",
         {"--x-range", "10:0", "--y-range", "-3:3", "--phi", "320"},
         [](TGraph3D& G) { G.SetPhi(320); },
         nullptr,
         false,
         TGround{10, 0, -3, 3}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        std::vector<std::string> Args{"grid.txt", "-o", "out.png"};
        Args.insert(Args.end(), Case.Options.begin(), Case.Options.end());
        const QImage Drawn = Picture(Args);
        EXPECT_EQ(Difference(Drawn, ControlPicture(Case.Settings, Case.AfterDrawing, Case.White,
                                                   Case.Ground)),
                  "");
    }
}

// With --holes, NaN in a text or .npy grid is a missing sample: the picture is the control's
// with missing values on, and the cells around the hole are not drawn.
TEST_F(RenderProgram, HolesDrawNaNAsMissingSamples)
{
    std::vector<double> Values = RowMajor();
    // Sample (4, 5), at 4 * 12 + 5 = 53. It lies inside the grid, so exactly four cells have it as
    // a corner; a hole on the edge would touch fewer and change the count expected below.
    Values[4 * Columns + 5] = NAN;
    std::string Text;
    for (int r = 0; r < Rows; ++r) {
        // Written out here because TextGrid has no way to leave a sample out. The text has "nan"
        // in the one place where the array above has NaN.
        for (int c = 0; c < Columns; ++c)
            Text += (c ? " " : "") + (r == 4 && c == 5
                                          ? std::string("nan")
                                          : std::to_string(static_cast<int>(Height(r, c))));
        Text += "\n";
    }
    Write("holes.txt", Text);
    Write("holes.npy", NpyFile(NpyHeader("<f8", false, Shape), NpyData<double>(Values, false)));
    const auto Settings = [](TGraph3D& G) {
        G.SetMissingValues(true);
        G.SetCellStyle(csFilled);
    };
    TGraph3D Graph(nullptr);
    Graph.SetSize(500, 480);
    Settings(Graph);
    // Narrowing to float keeps the whole numbers exact and NaN a NaN.
    std::vector<float> Samples(Values.begin(), Values.end());
    // The control takes the whole grid in one call here, rows first, instead of line by line as in
    // ControlPicture.
    Graph.SetData(Rows, Columns, Samples);
    const QImage Expected =
        BitmapImage(*Graph.CopyToBitmap(false)).convertToFormat(QImage::Format_RGB32);
    // The grid has 8 * 11 = 88 cells, and the 4 around the hole must be gone, which leaves 84.
    // This checks the control itself, so that the comparison below is not between two pictures
    // that both filled the hole.
    EXPECT_EQ(Graph.GetTrapezes().size(), static_cast<size_t>((Rows - 1) * (Columns - 1) - 4));
    for (const char* Input : {"holes.txt", "holes.npy"})
        EXPECT_EQ(
            Difference(Picture({Input, "-o", "out.png", "--holes", "--style", "filled"}), Expected),
            "")
            << Input;
}

TEST_F(RenderProgram, ReadsEveryInputFormatAndStandardInputAlike)
{
    Write("plain.txt", TextGrid());
    const QImage Expected = Picture({"plain.txt", "-o", "plain.png"});
    // Ties the plain text picture to the control before it serves as the measure for the other
    // formats. A failure stops the test, since the comparisons below would then say nothing.
    ASSERT_EQ(Difference(Expected, ControlPicture(nullptr, nullptr, false)), "");

    // Each entry holds the same surface with one difficulty of its own: a comment, CRLF and a
    // trailing comma; a line of names; blank lines and tabs; either byte order, Fortran order and
    // several number types. The last is .npy data under a .txt name, which has to be recognised by
    // its content.
    const TInput Inputs[] = {
        {"grid.csv", "# exported\r\n" + TextGrid(",", ",\r\n"), {}},
        {"header.csv", "a,b,c,d,e,f,g,h,i,j,k,l\n" + TextGrid(", "), {"--header"}},
        {"matrix.dat", "\n# gnuplot matrix\n\n" + TextGrid("\t"), {}},
        {"f8.npy", NpyFile(NpyHeader("<f8", false, Shape), NpyData<double>(RowMajor())), {}},
        {"f4-big-fortran.npy",
         NpyFile(NpyHeader(">f4", true, Shape), NpyData<float>(ColumnMajor(), true)),
         {}},
        {"i2.npy", NpyFile(NpyHeader("<i2", false, Shape), NpyData<int16_t>(RowMajor())), {}},
        {"u1.npy", NpyFile(NpyHeader("|u1", false, Shape), NpyData<uint8_t>(RowMajor())), {}},
        {"i8-big.npy",
         NpyFile(NpyHeader(">i8", false, Shape), NpyData<int64_t>(RowMajor(), true)),
         {}},
        {"npy-named-txt.txt",
         NpyFile(NpyHeader("<u4", false, Shape), NpyData<uint32_t>(RowMajor())),
         {}},
    };
    ExpectEachDraws(Inputs, Expected);
}

TEST_F(RenderProgram, DrawsTriplesAsTheSurfaceTheMatrixDraws)
{
    Write("blank.dat", TriplesText(true));
    Write("runs.dat", TriplesText(false));
    const QImage Expected = ControlPicture(nullptr, nullptr, false);
    // Each text is read three ways: recognised as triples without an option, declared with --xyz,
    // and from standard input. For the last the text is built again, and a name that starts with b
    // is the one with blank lines.
    for (const char* Name : {"blank.dat", "runs.dat"}) {
        SCOPED_TRACE(Name);
        EXPECT_EQ(Difference(Picture({Name, "-o", "out.png"}), Expected), "");
        EXPECT_EQ(Difference(Picture({Name, "-o", "out.png", "--xyz"}), Expected), "");
        EXPECT_EQ(
            Difference(Picture({"-", "-o", "out.png"}, TriplesText(Name[0] == 'b')), Expected), "")
            << "from standard input";
    }
    // Ground ranges span the triples' positions as they span a matrix's columns and rows.
    Write("grid.txt", TextGrid());
    const std::vector<std::string> Ranges{"--x-range", "10:0", "--y-range", "-3:3"};
    std::vector<std::string> Args{"blank.dat", "-o", "out.png"};
    Args.insert(Args.end(), Ranges.begin(), Ranges.end());
    const QImage Ranged = Picture(Args);
    // The same ranges on the matrix. Ranged is already in memory, so this run may write over
    // out.png.
    Args[0] = "grid.txt";
    EXPECT_EQ(Difference(Ranged, Picture(Args)), "");
    // Guards the comparison above, which would also hold if both runs had ignored the ranges.
    EXPECT_NE(Difference(Ranged, Expected), "");
    // --matrix keeps the reading of three columns as a matrix.
    std::vector<std::vector<float>> Table;
    // Read as a matrix, every triple is a row of its own: 108 rows with the three columns x, y and
    // height.
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            Table.push_back(
                {static_cast<float>(c), static_cast<float>(r), static_cast<float>(Height(r, c))});
    EXPECT_EQ(
        Difference(Picture({"blank.dat", "-o", "out.png", "--matrix"}), ControlPictureOf(Table)),
        "");

    Write("uneven.dat", "0 0 1\n1 0 2\n2 0 3\n\n0 1 4\n1 1 5\n");
    Write("spacing.dat", "0 0 1\n1 0 2\n3 0 3\n\n0 1 4\n1 1 5\n3 1 6\n");
    // Taken after the inputs are written, so that a difference later can only come from the runs.
    // Files lists names, not contents.
    const std::set<std::string> Before = Files();
    const TResult Uneven = Run({"uneven.dat", "-o", "out.png", "--xyz"});
    EXPECT_EQ(Uneven.Status, 1);
    EXPECT_EQ(Uneven.Err, "uneven.dat:5: a scan of 2 points; the first scan has 3\n");
    const TResult Spacing = Run({"spacing.dat", "-o", "bad.png"});
    EXPECT_EQ(Spacing.Status, 1);
    EXPECT_EQ(Spacing.Err,
              "spacing.dat:2: x values are not equally spaced within the scan (1 where 1.5 was "
              "expected) (--matrix reads the three columns as a matrix)\n");
    EXPECT_EQ(Files(), Before);
}

TEST_F(RenderProgram, ReadsArchivesAndCompressedFilesAsThePlainFile)
{
    const QImage Expected = ControlPicture(nullptr, nullptr, false);
    const std::string F8 = NpyFile(NpyHeader("<f8", false, Shape), NpyData<double>(RowMajor()));
    // A second array, 2 x 2, that would draw quite another picture if it were taken in place of
    // the wanted one.
    const std::string Other =
        NpyFile(NpyHeader("<i4", false, "(2, 2)"), NpyData<int32_t>({1, 2, 3, 4}));
    const auto Member = [](const std::string& Name, const std::string& Data, bool Deflated) {
        TZipMember Result;
        Result.Name = Name;
        Result.Data = Data;
        Result.Deflated = Deflated;
        Result.Zip64 = true;
        return Result;
    };
    // An archive with one array needs no option. With two, --array names the wanted one without
    // its .npy ending. The gzip entries are a text, a .npy file and a file whose name says nothing
    // of its compression.
    const TInput Inputs[] = {
        {"stored.npz", ZipArchive({Member("arr_0.npy", F8, false)}), {}},
        {"deflated.npz", ZipArchive({Member("arr_0.npy", F8, true)}), {}},
        {"two.npz",
         ZipArchive({Member("small.npy", Other, true), Member("heights.npy", F8, true)}),
         {"--array", "heights"}},
        {"grid.txt.gz", Gzip(TextGrid()), {}},
        {"grid.npy.gz", Gzip(F8), {}},
        {"gzip-named-csv.csv", Gzip(TextGrid(",")), {}},
    };
    ExpectEachDraws(Inputs, Expected);

    // The member claims 200 bytes, but its samples alone take 9 * 12 * 8 = 864. Unpacking must
    // stop at the declared size and not trust the data to end there.
    TZipMember Lying = Member("arr_0.npy", F8, true);
    Lying.DeclaredSize = 200;
    Write("lying.npz", ZipArchive({Lying}));
    // The samples take 8192 * 8192 = 67108864 bytes and the header another 128, which gives the
    // 67108992 of the message. The archive declares this size, so it can be refused before
    // anything is unpacked.
    Write("bomb.npz", ZipArchive({Member("arr_0.npy",
                                         NpyFile(NpyHeader("|u1", false, "(8192, 8192)"),
                                                 std::string(size_t{8192} * 8192, '\0')),
                                         true)}));
    // 64 MiB of blanks that compress to a small file, far below the 16 MiB allowed. The limit
    // therefore has to count the bytes that come out, not those read from the disk.
    Write("bomb.gz", Gzip(std::string(size_t{64} << 20, ' ')));
    const std::set<std::string> Before = Files();
    struct TCase {
        std::vector<std::string> Args;
        std::string Message;
    };
    const TCase Cases[] = {
        {{"two.npz"},
         "two.npz: the archive holds 2 arrays (small, heights): choose one with --array NAME"},
        {{"lying.npz"}, "lying.npz: 'arr_0.npy' inflates to more than the 200 bytes it declares"},
        {{"bomb.npz", "--max-input", "16M"},
         "bomb.npz: 'arr_0.npy' declares 67108992 bytes, more than 16 MiB; --max-input sets the "
         "limit"},
        {{"bomb.gz", "--max-input", "16M"},
         "bomb.gz: more than 16 MiB of input once decompressed; --max-input sets the limit"},
    };
    for (const TCase& Case : Cases) {
        std::vector<std::string> Args = Case.Args;
        // A name no earlier run has used. out.png already stands in the folder, so a picture
        // written there by mistake would not change the list of names.
        Args.insert(Args.end(), {"-o", "out2.png"});
        const TResult Result = Run(Args);
        EXPECT_EQ(Result.Status, 1) << Case.Message;
        EXPECT_EQ(Result.Err, Case.Message + "\n");
        EXPECT_EQ(Files(), Before) << Case.Message;
    }
}

TEST_F(RenderProgram, ReadsSpreadsheetFilesAsThePlainFile)
{
    const QImage Expected = ControlPicture(nullptr, nullptr, false);
    // European has semicolons between values and a comma in each number, "20,0;26,0". Indexed is
    // quoted throughout and has a column of row names in front, as a table exported with its index
    // has, so its header line names 13 columns.
    std::string European, Indexed = "index,";
    for (int c = 0; c < Columns; ++c)
        Indexed += "c" + std::to_string(c) + (c + 1 < Columns ? "," : "\n");
    for (int r = 0; r < Rows; ++r) {
        Indexed += "\"row " + std::to_string(r) + "\"";
        for (int c = 0; c < Columns; ++c) {
            const auto Value = std::to_string(static_cast<int>(Height(r, c)));
            European += (c ? ";" : "") + Value + ",0";
            Indexed += ",\"" + Value + "\"";
        }
        European += "\r\n";
        Indexed += "\n";
    }
    Write("european.csv", European);
    Write("indexed.csv", Indexed);
    EXPECT_EQ(Difference(Picture({"european.csv", "-o", "out.png", "--decimal-comma"}), Expected),
              "");
    EXPECT_EQ(
        Difference(Picture({"indexed.csv", "-o", "out.png", "--header", "--skip-columns", "1"}),
                   Expected),
        "");

    // Without --header the line of names is read as data. The first column is skipped, so 'c0' is
    // the first word met. It is reported as column 2, counting as the file does and not as the
    // values that remain.
    const TResult Words = Run({"indexed.csv", "-o", "out2.png", "--skip-columns", "1"});
    EXPECT_EQ(Words.Status, 1);
    EXPECT_EQ(Words.Err, "indexed.csv:1:2: 'c0' is not a number (if the first line names the "
                         "columns, read it with --header)\n");
    // Decimal commas between blanks read as two values each: drawn, with a warning.
    Write("commas.txt", "1,5 2,5\n3,5 4,5\n");
    // The file holds two rows of four values, 1 5 2 5 and 3 5 4 5, which is a valid grid, so the
    // run succeeds. Run is used because Picture demands an empty error output.
    const TResult Commas = Run({"commas.txt", "-o", "out.png"});
    EXPECT_EQ(Commas.Status, 0);
    EXPECT_EQ(Commas.Err,
              "graph3d-render: warning: commas.txt: every comma stands between two digits and "
              "blanks separate the values: if the commas are decimal commas, read the file with "
              "--decimal-comma\n");
}

TEST_F(RenderProgram, TurnsTheGridAsAsked)
{
    Write("grid.txt", TextGrid());
    std::vector<std::vector<float>> Grid(Rows, std::vector<float>(Columns));
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            Grid[r][c] = static_cast<float>(Height(r, c));
    auto FlippedRows = Grid;
    std::reverse(FlippedRows.begin(), FlippedRows.end());
    auto FlippedColumns = Grid;
    for (auto& Row : FlippedColumns)
        std::reverse(Row.begin(), Row.end());
    // Rows and columns change places, so this grid has 12 rows of 9 samples and the ground takes
    // that shape too.
    std::vector<std::vector<float>> Transposed(Columns, std::vector<float>(Rows));
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            Transposed[c][r] = Grid[r][c];
    // For a matrix the samples move while the positions stay: after --flip-rows the last row of
    // the file is drawn first, at y = 0.
    EXPECT_EQ(Difference(Picture({"grid.txt", "-o", "out.png", "--flip-rows"}),
                         ControlPictureOf(FlippedRows)),
              "");
    EXPECT_EQ(Difference(Picture({"grid.txt", "-o", "out.png", "--flip-columns"}),
                         ControlPictureOf(FlippedColumns)),
              "");
    EXPECT_EQ(Difference(Picture({"grid.txt", "-o", "out.png", "--transpose"}),
                         ControlPictureOf(Transposed)),
              "");
    // Triples are turned by their positions: flipping the rows mirrors y, keeping the order
    // of the lines, as a reversed range of y does for the matrix.
    Write("grid.dat", TriplesText(true));
    EXPECT_EQ(Difference(Picture({"grid.dat", "-o", "out.png", "--flip-rows"}),
                         Picture({"grid.txt", "-o", "out.png", "--y-range",
                                  std::to_string(Rows - 1) + ":0"})),
              "");
}

// Input that never ends, or is larger than allowed, fails as soon as that is known, with
// the usual message.
TEST_F(RenderProgram, EndlessOrOversizedInputFailsAtOnce)
{
    Write("grid.txt", TextGrid());
    const std::set<std::string> Before = Files();
    struct TCase {
        std::vector<std::string> Args;
        std::string Message;
        std::string Input = "";
    };
    // The expected quotation: the first 40 bytes, each written as \x00, and dots for the rest. A
    // "word" read from /dev/zero never ends, so the reader has to give up at some length to be
    // able to report anything.
    const std::string Zeros = "'" + [] {
        std::string Text;
        for (int i = 0; i < 40; ++i)
            Text += "\\x00";
        return Text;
    }() + "...' is not a number";
    // The three ways of having too much input: a device without an end, a file above its limit
    // (108 values with a separator after each take more than 100 bytes), and 5000 blanks on
    // standard input against 1 KiB, where no size is known beforehand.
    const TCase Cases[] = {
        {{"/dev/zero"}, "/dev/zero:1:1: " + Zeros},
        {{"grid.txt", "--max-input", "100"},
         "grid.txt: more than 100 bytes of input; --max-input sets the limit"},
        {{"-", "--max-input", "1K"},
         "<stdin>: more than 1 KiB of input; --max-input sets the limit",
         std::string(5000, ' ')},
    };
    for (const TCase& Case : Cases) {
        std::vector<std::string> Args = Case.Args;
        Args.insert(Args.end(), {"-o", "out.png"});
        const TResult Result = Run(Args, Case.Input);
        EXPECT_EQ(Result.Status, 1) << Case.Message;
        EXPECT_EQ(Result.Err, Case.Message + "\n");
        EXPECT_EQ(Files(), Before) << Case.Message;
    }
}

TEST_F(RenderProgram, WritesJpegAndHonoursThePngCompression)
{
    Write("grid.txt", TextGrid());
    // The capital extension has to choose the format as the small one does. The first bytes are
    // checked below, because Picture loads whatever format the file turns out to have.
    const QImage Jpeg =
        Picture({"grid.txt", "-o", "out.JPG", "--size", "300x200", "--jpeg-quality", "95"});
    EXPECT_EQ(Jpeg.size(), QSize(300, 200));
    QFile Start(QString::fromStdString(Path("out.JPG")));
    ASSERT_TRUE(Start.open(QIODevice::ReadOnly));
    EXPECT_EQ(Start.read(3), QByteArray("\xFF\xD8\xFF"));

    // The compression level may change only the size of the file. Equal pixels show that nothing
    // is lost, and the factor of four between level 0 and level 9 shows that the option reaches
    // the writer.
    const QImage Stored = Picture({"grid.txt", "-o", "stored.png", "--png-compression", "0"});
    const QImage Best = Picture({"grid.txt", "-o", "best.png", "--png-compression", "9"});
    EXPECT_EQ(Difference(Stored, Best), "");
    EXPECT_GT(QFileInfo(QString::fromStdString(Path("stored.png"))).size(),
              4 * QFileInfo(QString::fromStdString(Path("best.png"))).size());
}

// SVG and PDF hold the control's drawing as vectors: one polygon (a path) per cell of the 12 x 9
// grid in the SVG, and a PDF that starts as one. A folder that does not exist is an output error.
TEST_F(RenderProgram, WritesVectorPicturesAndReportsAnUnwritableOne)
{
    Write("grid.txt", TextGrid());
    for (const char* Name : {"out.svg", "out.pdf"}) {
        // Run instead of Picture, since these files are not read back as pixels.
        const TResult Result = Run({"grid.txt", "-o", Name, "--white", "--caption", "vector"});
        EXPECT_EQ(Result.Status, 0) << Result.Err;
        EXPECT_EQ(Result.Err, "");
    }
    QFile Svg(QString::fromStdString(Path("out.svg")));
    ASSERT_TRUE(Svg.open(QIODevice::ReadOnly));
    QXmlStreamReader Xml(&Svg);
    int Polygons = 0;
    bool Caption = false;
    // readNext moves on by one token in each turn and the second test looks at that same token.
    // Malformed XML ends the loop as well, so the error is asked for afterwards.
    while (!Xml.atEnd()) {
        if (Xml.readNext() == QXmlStreamReader::StartElement && Xml.name() == u"path")
            ++Polygons;
        if (Xml.isCharacters() && Xml.text().contains(u"vector"))
            Caption = true;
    }
    EXPECT_FALSE(Xml.hasError()) << Xml.errorString().toStdString();
    // The count must be exactly 8 * 11 = 88, so anything else in the drawing, such as the frame or
    // the colour bar, may not be written as a path element. Drawing such a part as a path breaks
    // this test.
    EXPECT_EQ(Polygons, (Rows - 1) * (Columns - 1));
    EXPECT_TRUE(Caption);
    QFile Pdf(QString::fromStdString(Path("out.pdf")));
    ASSERT_TRUE(Pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(Pdf.read(5), QByteArray("%PDF-"));

    const std::set<std::string> Before = Files();
    const TResult Result = Run({"grid.txt", "-o", "missing/out.svg"});
    EXPECT_EQ(Result.Status, 1);
    EXPECT_NE(Result.Err.find("missing/out.svg"), std::string::npos) << Result.Err;
    EXPECT_EQ(Files(), Before);
}

TEST_F(RenderProgram, ReportsEveryErrorAndWritesNothing)
{
    Write("grid.txt", TextGrid());
    Write("word.csv",
          "1 2 3\n4 5 6\n7 8 9\n1 2 3\n2 3 4\n3 4 5\n4 5 6\n5 6 7\n6 7 8\n7 8 9\n8 9 1\n"
          "9 1 2\n1 2 3 4 abc\n");
    Write("short.csv", "1,2,3\n4,5,6\n7,8\n");
    Write("row.csv", "1 2 3\n");
    Write("column.csv", "1\n2\n3\n");
    Write("nan.csv", "1 2 3\n4 NaN 6\n");
    Write("inf.csv", "1 2 3\n4 5 -inf\n");
    Write("flat.csv", "7 7\n7 7\n");
    Write("allnan.csv", "nan nan\nnan nan\n");
    // Every .npy file here is wrong in one respect only. This one has the 2 * 2 * 8 = 32 bytes its
    // header promises, so the number type is the one thing left to complain of.
    Write("complex.npy", NpyFile(NpyHeader("<c8", false, "(2, 2)"), std::string(32, '\0')));
    Write("cube.npy", NpyFile(NpyHeader("<f8", false, "(2, 2, 2)"), std::string(64, '\0')));
    // 2147483647 * 2147483647 * 8 is more than 64 bits can hold. A size computed by plain
    // multiplication would wrap round, so this checks that the promise is compared with the file's
    // 64 bytes without overflow.
    Write("huge.npy",
          NpyFile(NpyHeader("<f8", false, "(2147483647, 2147483647)"), std::string(64, '\0')));
    // One byte less than the 32 that are needed.
    Write("short.npy", NpyFile(NpyHeader("<f8", false, "(2, 2)"), std::string(31, '\0')));
    Write("broken.npy", NpyFile("{'descr': '<f8', 'fortran_order': False, 'shape': (2, 2)",
                                std::string(32, '\0')));
    Write("nan.npy", NpyFile(NpyHeader("<f4", false, "(2, 2)"), NpyData<float>({1, 2, 3, NAN})));
    Write("text.npy", "1 2\n3 4\n");
    QDir(FDir.path()).mkdir("folder");
    QDir(FDir.path()).mkdir("taken.png");
    // Taken after both folders are made, so they belong to the list and a run may not remove them
    // either.
    const std::set<std::string> Before = Files();

    struct TCase {
        std::vector<std::string> Args;
        int Status;
        std::string Message;
        std::string Input = "";
    };
    // Errors in the data start with the input's name and, where known, the line and column, both
    // counted from 1. Errors from the system or from the control start with the program's name.
    // Each text is compared whole, line end included, so a changed wording must be changed here
    // too.
    const TCase Cases[] = {
        {{"missing.csv"}, 1, "graph3d-render: cannot read missing.csv: No such file or directory"},
        {{"folder"}, 1, "graph3d-render: cannot read folder: Is a directory"},
        {{"word.csv"}, 1, "word.csv:13:5: 'abc' is not a number"},
        {{"short.csv"}, 1, "short.csv:3: 2 values, expected 3"},
        {{"row.csv"}, 1, "row.csv: 1 row of data, at least 2 are needed"},
        {{"column.csv"}, 1, "column.csv: 1 value per row, at least 2 are needed"},
        {{"nan.csv"}, 1, "nan.csv:2:2: 'NaN' is not a finite number"},
        {{"inf.csv"}, 1, "inf.csv:2:3: '-inf' is not a finite number"},
        {{"-"}, 1, "<stdin>:2: 1 values, expected 2", "1 2\n3\n"},
        {{"-"}, 1, "<stdin>: no data", ""},
        {{"complex.npy"},
         1,
         "complex.npy: unsupported dtype '<c8' (need float32, float64 or an integer type)"},
        {{"cube.npy"},
         1,
         "cube.npy: a 3-dimensional array; only 2-dimensional arrays can be drawn"},
        {{"huge.npy"},
         1,
         "huge.npy: the header promises 2147483647 x 2147483647 values of 8 bytes, the file holds "
         "64 bytes of data"},
        {{"short.npy"},
         1,
         "short.npy: the header promises 2 x 2 values of 8 bytes, the file holds 31 bytes of data"},
        {{"broken.npy"}, 1, "broken.npy: malformed .npy header: '}' expected"},
        {{"nan.npy"}, 1, "nan.npy: row 2, column 2: nan is not a finite number"},
        {{"text.npy"}, 1, "text.npy: not a .npy file (no \\x93NUMPY signature)"},
        {{"flat.csv"}, 1, "graph3d-render: Graph3D.BuildTrapezes: Bad values: no range"},
        {{"grid.txt", "--band", "10:50"},
         1,
         "graph3d-render: Isodose-index must be between 0 and 9"},
        {{"grid.txt", "--band", "1:101"},
         1,
         "graph3d-render: Isodose-percentage must be betwenn 0 and 100"},
        {{"grid.txt", "--water", "above:-1"},
         1,
         "graph3d-render: Waterlevel-percentage must be betwenn 0 and 100"},
        {{"grid.txt", "--range", "3:3"}, 1, "graph3d-render: Floating point division by zero"},
        {{"grid.txt", "--size", "32767x32767"},
         1,
         "graph3d-render: Bitmap too large: 32767 x 32767"},
        {{"grid.txt", "--x-range", "5:5"},
         1,
         "graph3d-render: Graph3D.BuildTrapezes: Bad values: no range"},
        {{"allnan.csv", "--holes"},
         1,
         "graph3d-render: Graph3D.BuildTrapezes: Bad values: no range"},
        {{"inf.csv", "--holes"}, 1, "inf.csv:2:3: '-inf' is not a finite number"},
    };
    for (const TCase& Case : Cases) {
        std::vector<std::string> Args = Case.Args;
        Args.insert(Args.end(), {"-o", "out.png"});
        const TResult Result = Run(Args, Case.Input);
        EXPECT_EQ(Result.Status, Case.Status) << Case.Message;
        EXPECT_EQ(Result.Err, Case.Message + "\n");
        EXPECT_EQ(Files(), Before) << Case.Message;
    }

    // The input is good in these cases, so the output is the only thing that can fail: a file used
    // as a folder, a folder that does not exist and a folder in the picture's place.
    const TCase Unwritable[] = {
        {{"-o", "grid.txt/out.png"},
         1,
         "graph3d-render: cannot write \"grid.txt/out.png\": Not a directory"},
        {{"-o", "nowhere/out.png"},
         1,
         "graph3d-render: cannot write \"nowhere/out.png\": No such file or directory"},
        {{"-o", "taken.png"}, 1, "graph3d-render: cannot write \"taken.png\": Is a directory"},
    };
    for (const TCase& Case : Unwritable) {
        std::vector<std::string> Args{"grid.txt"};
        Args.insert(Args.end(), Case.Args.begin(), Case.Args.end());
        const TResult Result = Run(Args);
        EXPECT_EQ(Result.Status, Case.Status) << Case.Message;
        EXPECT_EQ(Result.Err, Case.Message + "\n");
        EXPECT_EQ(Files(), Before) << Case.Message;
    }
}

TEST_F(RenderProgram, UsageErrorsExitWithTwo)
{
    Write("grid.txt", TextGrid());
    const std::set<std::string> Before = Files();
    struct TCase {
        std::vector<std::string> Args;
        std::string Message;
    };
    // Status 2 tells a wrong command line from a failed run, which gives 1. In the last case the
    // input is missing too, yet the unknown picture format is what gets reported, so the command
    // line is judged before the input is opened.
    const TCase Cases[] = {
        {{}, "graph3d-render: no input file given\nTry 'graph3d-render --help'.\n"},
        {{"grid.txt"},
         "graph3d-render: no output file given (-o FILE)\nTry 'graph3d-render --help'.\n"},
        {{"grid.txt", "-o", "out.png", "--spin"},
         "graph3d-render: unknown option --spin\nTry 'graph3d-render --help'.\n"},
        {{"grid.txt", "-o", "out.png", "--theta", "north"},
         "graph3d-render: --theta: 'north' is not a whole number\nTry 'graph3d-render --help'.\n"},
        {{"grid.txt", "-o", "out.gif"},
         "graph3d-render: cannot tell the picture format of 'out.gif': use .png, .jpg, .svg or "
         ".pdf, or --format\n"},
        {{"missing.csv", "-o", "out"},
         "graph3d-render: cannot tell the picture format of 'out': use .png, .jpg, .svg or .pdf, "
         "or --format\n"},
    };
    for (const TCase& Case : Cases) {
        const TResult Result = Run(Case.Args);
        EXPECT_EQ(Result.Status, 2) << Case.Message;
        EXPECT_EQ(Result.Err, Case.Message);
        EXPECT_EQ(Files(), Before) << Case.Message;
    }
}

TEST_F(RenderProgram, AFailedRunLeavesAnEarlierPictureAlone)
{
    Write("grid.txt", TextGrid());
    Write("bad.csv", "1 2\nx 4\n");
    const QImage First = Picture({"grid.txt", "-o", "out.png"});
    const std::set<std::string> Before = Files();
    // Two failures at different stages: bad.csv stops while the input is read, and band 12 is
    // refused by the control after the grid was read. Neither may touch the picture already there.
    EXPECT_EQ(Run({"bad.csv", "-o", "out.png"}).Status, 1);
    EXPECT_EQ(Run({"grid.txt", "-o", "out.png", "--band", "12:5"}).Status, 1);
    EXPECT_EQ(Files(), Before);
    // The list of names would not show a changed file, so the picture is loaded again and compared
    // with the copy in memory.
    EXPECT_EQ(
        Difference(
            QImage(QString::fromStdString(Path("out.png"))).convertToFormat(QImage::Format_RGB32),
            First),
        "");
}

// A picture written over an earlier one replaces it whole and leaves nothing beside it; a
// folder in the output's place is an output error and stays a folder.
TEST_F(RenderProgram, ANewPictureReplacesAnEarlierOneAndNeverAFolder)
{
    Write("grid.txt", TextGrid());
    const QImage First = Picture({"grid.txt", "-o", "out.png"});
    const QImage Second = Picture({"grid.txt", "-o", "out.png", "--theta", "100"});
    // The two pictures must differ, or the check below could not tell the new file from the old
    // one.
    EXPECT_NE(Difference(First, Second), "");
    EXPECT_EQ(Files(), (std::set<std::string>{"grid.txt", "out.png"}));
    EXPECT_EQ(
        Difference(
            QImage(QString::fromStdString(Path("out.png"))).convertToFormat(QImage::Format_RGB32),
            Second),
        "");

    ASSERT_TRUE(QDir(FDir.path()).mkdir("folder.png"));
    EXPECT_EQ(Run({"grid.txt", "-o", "folder.png"}).Status, 1);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(Path("folder.png"))).isDir());
    EXPECT_EQ(Files(), (std::set<std::string>{"folder.png", "grid.txt", "out.png"}));
}

TEST_F(RenderProgram, HelpListsEveryOptionWithTheControlsDefaults)
{
    const TResult Result = Run({"--help"});
    EXPECT_EQ(Result.Status, 0);
    EXPECT_EQ(Result.Err, "");
    // Each text has to stand at the end of a line of the help. The defaults in them are those the
    // control starts with, so changing one of the control's defaults changes this list.
    for (const char* Line :
         {"  --theta DEGREES           turn about the vertical axis (default 60)",
          "  --phi DEGREES             elevation (default 330)",
          "  --zoom X[,Y]              zoom, 0.1 to 3 (default 0.55,0.55)",
          "  --data-color COLOR        cell colour without bands (default clBlack)",
          "  --axes-color COLOR        axes colour (default clBlue)",
          "  --background COLOR        background colour (default clWindow)",
          "                            (default 100)",
          "                            0:70:#190000, 1:73:#320000, 2:76:#4b0000,",
          "                            9:97:clYellow",
          "  --labels X,Y,Z            axis labels (default X,Y,Val; the height range is"})
        EXPECT_NE(Result.Out.find(std::string(Line) + "\n"), std::string::npos) << Line;
    // The blanks on both sides make sure that the option itself is listed and not just a longer
    // name that begins in the same way. An option that ended its line would not be found.
    for (const char* Option :
         {"--size",         "--theta",        "--phi",       "--zoom",
          "--pan",          "--colors",       "--band",      "--data-color",
          "--axes-color",   "--background",   "--no-axes",   "--wireframe",
          "--water",        "--range",        "--caption",   "--labels",
          "--white",        "--view-percent", "--lines",     "--quiet",
          "--header",       "--x-range",      "--y-range",   "--png-compression",
          "--output",       "--no-frame",     "--delimiter", "--decimal-comma",
          "--skip-columns", "--xyz",          "--matrix",    "--array",
          "--holes",        "--nodata",       "--transpose", "--flip-rows",
          "--flip-columns", "--max-input"})
        EXPECT_NE(Result.Out.find(std::string(" ") + Option + " "), std::string::npos) << Option;
    for (const char* Option :
         {"--style", "--shade", "--light", "--colormap", "--bands-from", "--ticks", "--colorbar",
          "--fit", "--holes", "--plain", "--no-white", "--no-colors", "--no-shade", "--no-ticks",
          "--no-colorbar", "--no-fit"})
        EXPECT_NE(Result.Out.find(std::string(" ") + Option + " "), std::string::npos) << Option;
}

// -o - writes to standard output the bytes a file would hold; --format names the format
// then, and for a name without a known extension.
TEST_F(RenderProgram, WritesToStandardOutputTheBytesOfAFile)
{
    Write("grid.txt", TextGrid());
    for (const char* Format : {"png", "jpg", "svg", "pdf"}) {
        SCOPED_TRACE(Format);
        const std::string Name = std::string("out.") + Format;
        ASSERT_EQ(Run({"grid.txt", "-o", Name, "--caption", "piped"}).Status, 0);
        const std::set<std::string> Before = Files();
        const TResult Piped =
            Run({"grid.txt", "-o", "-", "--format", Format, "--caption", "piped"});
        EXPECT_EQ(Piped.Status, 0) << Piped.Err;
        EXPECT_EQ(Piped.Err, "");
        const std::string File = Contents(Name);
        // Only the length and the signature can be compared here, as two runs may fall in
        // different seconds.
        if (std::string(Format) == "pdf") {
            // A PDF holds the time it was made.
            EXPECT_EQ(Piped.Out.size(), File.size());
            EXPECT_EQ(Piped.Out.substr(0, 5), "%PDF-");
        } else {
            // Compares with == inside EXPECT_TRUE, so that a failure prints two sizes and not two
            // whole pictures as bytes.
            EXPECT_TRUE(Piped.Out == File) << Piped.Out.size() << " and " << File.size();
        }
        EXPECT_EQ(Files(), Before);
        // A name without an extension is accepted once --format is given. The first three bytes
        // are enough to show which format was written.
        EXPECT_EQ(Run({"grid.txt", "-o", "picture", "--format", Format}).Status, 0);
        EXPECT_EQ(Contents("picture").substr(0, 3), File.substr(0, 3));
    }
    // --format wins over the extension, and takes the format's name in capitals and in its longer
    // spelling: the file called .svg starts with the marker of a JPEG.
    EXPECT_EQ(Run({"grid.txt", "-o", "out.svg", "--format", "JPEG"}).Status, 0);
    EXPECT_EQ(Contents("out.svg").substr(0, 3), "\xFF\xD8\xFF");

    struct TCase {
        std::vector<std::string> Args;
        std::string Message;
    };
    const TCase Cases[] = {
        {{"grid.txt", "-o", "-"}, "graph3d-render: -o - needs --format png, jpg, svg or pdf"},
        {{"grid.txt", "-o", "-", "--format", "gif"},
         "graph3d-render: --format: 'gif' is not a picture format (png, jpg, svg or pdf)"},
    };
    for (const TCase& Case : Cases) {
        const TResult Result = Run(Case.Args);
        EXPECT_EQ(Result.Status, 2);
        EXPECT_EQ(Result.Err, Case.Message + "\nTry 'graph3d-render --help'.\n");
        // A wrong command line must leave standard output empty, since with -o - whatever reads it
        // expects a picture there.
        EXPECT_EQ(Result.Out, "");
    }
}

TEST_F(RenderProgram, TellsItsVersionAndNamesEveryFormatInTheHelp)
{
    const TResult Version = Run({"--version"});
    EXPECT_EQ(Version.Status, 0);
    EXPECT_EQ(Version.Out, "graph3d-render " GRAPH3D_VERSION_STRING "\n");
    EXPECT_EQ(Version.Err, "");

    const TResult Help = Run({"--help"});
    EXPECT_EQ(Help.Status, 0);
    for (const char* Line :
         {"compressed; - reads standard input. OUTPUT's extension chooses the format: .png,",
          ".jpg or .jpeg, .svg or .pdf; -o - writes to standard output (with --format).",
          "  -o, --output FILE         the picture to write (.png, .jpg, .jpeg, .svg, .pdf;"})
        EXPECT_NE(Help.Out.find(std::string(Line) + "\n"), std::string::npos) << Line;
    for (const char* Option : {"--format", "--scale", "--dpi", "--transparent", "--version"})
        EXPECT_NE(Help.Out.find(std::string("  ") + Option + " "), std::string::npos) << Option;
}

// --scale and --dpi draw a finer picture, not a larger copy; --transparent clears the
// background of a PNG.
TEST_F(RenderProgram, ScalesAndLeavesTheBackgroundTransparent)
{
    Write("grid.txt", TextGrid());
    const QImage Plain = Picture({"grid.txt", "-o", "plain.png", "--size", "200x150"});
    const QImage Scaled =
        Picture({"grid.txt", "-o", "scaled.png", "--size", "200x150", "--scale", "2"});
    EXPECT_EQ(Scaled.size(), QSize(400, 300));
    // The file records its finer resolution: 96 dots per inch times 2 is 192, and 192 / 0.0254 m
    // is 7559 dots per metre.
    EXPECT_EQ(QImage(QString::fromStdString(Path("scaled.png"))).dotsPerMeterX(), 7559);
    // 192 dpi is twice 96, so this must give the very file that --scale 2 gave. Run does not add
    // --plain as Picture does, so it is given here.
    ASSERT_EQ(
        Run({"grid.txt", "-o", "dpi.png", "--size", "200x150", "--dpi", "192", "--plain"}).Status,
        0);
    EXPECT_TRUE(Contents("dpi.png") == Contents("scaled.png"));
    // Where the plain picture is one colour over a pixel and its neighbours, the scaled one
    // has it over the pixel's four.
    int64_t Compared = 0, Different = 0;
    // Starts at 1 and ends one short of the edge, so that all eight neighbours exist. Pixels at
    // edges of the drawing are left out, because there the finer picture rightly differs.
    for (int y = 1; y + 1 < Plain.height(); ++y)
        for (int x = 1; x + 1 < Plain.width(); ++x) {
            bool Uniform = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    Uniform = Uniform && Plain.pixel(x + dx, y + dy) == Plain.pixel(x, y);
            if (!Uniform)
                continue;
            ++Compared;
            // d counts through the 2 x 2 block that one plain pixel becomes: d % 2 is the step
            // across and d / 2 the step down, so d = 2 is the pixel below the first.
            for (int d = 0; d < 4; ++d)
                Different += Scaled.pixel(2 * x + d % 2, 2 * y + d / 2) != Plain.pixel(x, y);
        }
    // More than half of the 30000 pixels must have been compared. Otherwise the zero below could
    // come from a loop that skipped nearly everything.
    EXPECT_GT(Compared, 200 * 150 / 2);
    EXPECT_EQ(Different, 0);

    ASSERT_EQ(Run({"grid.txt", "-o", "clear.png", "--transparent"}).Status, 0);
    const QImage Clear(QString::fromStdString(Path("clear.png")));
    EXPECT_TRUE(Clear.hasAlphaChannel());
    // A spot in the background of the picture at its default size. A change of that size or of the
    // view may put something drawn there, and then the spot has to be chosen anew.
    EXPECT_EQ(qAlpha(Clear.pixel(20, 400)), 0);
    EXPECT_EQ(qAlpha(Clear.pixel(0, 0)), 255);  // the frame

    struct TCase {
        std::vector<std::string> Args;
        std::string Message;
    };
    const TCase Cases[] = {
        {{"-o", "out.jpg", "--transparent"},
         "graph3d-render: --transparent needs a PNG, SVG or PDF picture (JPEG has no "
         "transparency)\n"},
        {{"-o", "out.png", "--transparent", "--white"},
         "graph3d-render: --white and --transparent exclude each other\nTry 'graph3d-render "
         "--help'.\n"},
        {{"-o", "out.png", "--scale", "0.5"},
         "graph3d-render: --scale: '0.5' is out of range (1 to 16)\nTry 'graph3d-render "
         "--help'.\n"},
        {{"-o", "out.png", "--dpi", "72"},
         "graph3d-render: --dpi: '72' is out of range (96 to 1536)\nTry 'graph3d-render "
         "--help'.\n"},
    };
    const std::set<std::string> Before = Files();
    for (const TCase& Case : Cases) {
        std::vector<std::string> Args{"grid.txt"};
        Args.insert(Args.end(), Case.Args.begin(), Case.Args.end());
        const TResult Result = Run(Args);
        EXPECT_EQ(Result.Status, 2) << Case.Message;
        EXPECT_EQ(Result.Err, Case.Message);
    }
    EXPECT_EQ(Files(), Before);
}

// The program writes every format through the export library's one writer: a full disk
// and a file size limit, links, permissions (as root and as another user) and long names.
TEST_F(RenderProgram, EveryFormatIsWrittenWholeOrNotAtAll)
{
    Write("grid.txt", TextGrid());
    ASSERT_TRUE(QDir(FDir.path()).mkdir("elsewhere"));
    const bool Small = SmallDisk("small");
    // No SIGXFSZ ignored for the limit: the program ignores it itself.
    const auto Nobody = [] {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(99);
    };
    // Opens the folder to every user, since Nobody has to create files in it. It also means that a
    // refusal further down comes from the file itself and not from its folder.
    ASSERT_EQ(chmod(FDir.path().toLocal8Bit().constData(), 0777), 0);
    for (const std::string E : {"png", "jpg", "svg", "pdf"}) {
        SCOPED_TRACE(E);
        // Runs the program on an output that cannot be written and checks the whole promise:
        // status 1, one message with the reason, the earlier contents unchanged and no new name in
        // the folder.
        const auto Fails = [&](const std::vector<std::string>& Args, const std::string& Name,
                               const std::string& Reason,
                               const std::function<void()>& Child = nullptr) {
            const std::set<std::string> Before = Files();
            const std::string Earlier = Contents(Name);
            std::vector<std::string> All{"grid.txt", "-o", Name};
            All.insert(All.end(), Args.begin(), Args.end());
            const TResult Result = Run(All, "", Child);
            EXPECT_EQ(Result.Status, 1) << Name;
            EXPECT_EQ(Result.Err,
                      "graph3d-render: cannot write \"" + Name + "\": " + Reason + "\n");
            EXPECT_TRUE(Contents(Name) == Earlier) << Name;
            EXPECT_EQ(Files(), Before) << Name;
        };
        // The lower bound of 1000 bytes tells a picture from the short text that stood in the file
        // before.
        const auto Writes = [&](const std::string& Name,
                                const std::function<void()>& Child = nullptr) {
            const TResult Result = Run({"grid.txt", "-o", Name}, "", Child);
            EXPECT_EQ(Result.Status, 0) << Name << ": " << Result.Err;
            EXPECT_GT(Contents(Name).size(), 1000u) << Name;
        };

        Write("out." + E, "the earlier picture");
        Fails({}, "out." + E, "File too large", LimitFileSize);
        // Without the small disk these checks are left out and the test goes on. That they were
        // not made is reported at the very end.
        if (Small) {
            Write("small/out." + E, "the earlier picture");
            Fails({"--scale", "4"}, "small/out." + E, "No space left on device");
            // Lists the small disk with hidden files, so that a leftover whose name starts with a
            // dot is seen too.
            EXPECT_EQ(QDir(QString::fromStdString(Path("small")))
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{QString::fromStdString("out." + E)});
            // Empties the disk again, so that the next format starts with the same space.
            ASSERT_TRUE(QFile::remove(QString::fromStdString(Path("small/out." + E))));
        }

        Write("elsewhere/target." + E, "old");
        // The link's target is relative to the folder the link stands in. Writing must follow it:
        // the picture goes to the target and the link stays a link. A writer that simply renamed a
        // new file over the name would put a plain file in its place.
        ASSERT_EQ(symlink(("elsewhere/target." + E).c_str(), Path("link." + E).c_str()), 0);
        Writes("link." + E);
        EXPECT_EQ(Contents("link." + E), Contents("elsewhere/target." + E));
        EXPECT_TRUE(QFileInfo(QString::fromStdString(Path("link." + E))).isSymLink());
        // A link to a device. The output has to be refused, as a device can be neither replaced
        // nor kept as it was on failure.
        ASSERT_EQ(symlink("/dev/null", Path("null." + E).c_str()), 0);
        Fails({}, "null." + E, "not a regular file");

        Write("private." + E, "old");
        ASSERT_EQ(chmod(Path("private." + E).c_str(), 0600), 0);
        Writes("private." + E);
        EXPECT_EQ(QFile::permissions(QString::fromStdString(Path("private." + E))),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        Write("locked." + E, "old");
        // Giving files to another user needs root, so this test runs as root, whom the system lets
        // write a file of mode 0444. The refusal must therefore come from a check the program
        // makes itself.
        ASSERT_EQ(chmod(Path("locked." + E).c_str(), 0444), 0);
        Fails({}, "locked." + E, "Permission denied");

        // Another user may not replace root's file, and keeps the permissions of their own.
        Write("roots." + E, "old");
        // The folder is open to everyone, so this user could put a new file in place of the old
        // one by renaming. The program has to respect the permissions of the file that is there.
        Fails({}, "roots." + E, "Permission denied", Nobody);
        Write("theirs." + E, "old");
        ASSERT_EQ(chown(Path("theirs." + E).c_str(), 65534, 65534), 0);
        ASSERT_EQ(chmod(Path("theirs." + E).c_str(), 0600), 0);
        Writes("theirs." + E, Nobody);
        struct stat Status {
        };
        ASSERT_EQ(stat(Path("theirs." + E).c_str(), &Status), 0);
        // The mask keeps the permission bits and drops the file type, which st_mode holds as well.
        EXPECT_EQ(Status.st_mode & 07777, 0600u);
        EXPECT_EQ(Status.st_uid, 65534u);

        // 251 letters, the dot and three letters of extension make 255 bytes, the longest name
        // common file systems take; one more letter is too long. At 255 there is no room for a
        // suffix, so the name of a temporary file may not be made by adding to the output's name.
        Writes(std::string(251, 'n') + "." + E);
        Fails({}, std::string(252, 'n') + "." + E, "File name too long");
    }
    // Skipped only here, after all other checks have run, so that a missing small disk does not
    // hide them.
    if (!Small)
        GTEST_SKIP() << "no tmpfs could be mounted here: the full disk was tried only as a "
                        "file size limit";
}

// The output is opened before the input is read: a signal while the program waits for
// its input, with the new picture's file open, leaves nothing behind.
TEST_F(RenderProgram, ASignalLeavesNoTemporaryAndTheEarlierPicture)
{
    const std::string Folder = FDir.path().toStdString() + "/";
    for (const int Signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(Signal);
        Write("out.png", "the earlier picture");
        const std::set<std::string> Before = Files();
        QProcess Process;
        Process.setWorkingDirectory(FDir.path());
        Process.start(GRAPH3D_RENDER_PROGRAM, {"-", "-o", "out.png"});
        ASSERT_TRUE(Process.waitForStarted());
        // Two whole rows, but the channel stays open, so the program goes on waiting for input and
        // cannot finish before the signal comes.
        Process.write("1 2 3\n4 5 6\n");
        // Linux lists a process's open files here as links. The input comes through a pipe, so a
        // link that leads into the test's folder shows that the output has been opened.
        const std::string Descriptors = "/proc/" + std::to_string(Process.processId()) + "/fd";
        bool Open = false;
        for (int Attempt = 0; Attempt < 3000 && !Open; ++Attempt) {
            for (const QString& Fd : QDir(QString::fromStdString(Descriptors)).entryList()) {
                const QString Target =
                    QFileInfo(QString::fromStdString(Descriptors) + "/" + Fd).symLinkTarget();
                Open = Open || Target.toStdString().starts_with(Folder);
            }
            // Serves as a pause of 10 ms between looks and returns early if the program ends. With
            // 3000 attempts the wait comes to about 30 seconds at most.
            if (!Open)
                Process.waitForFinished(10);
        }
        ASSERT_TRUE(Open) << "the program never opened its output";
        ASSERT_EQ(kill(static_cast<pid_t>(Process.processId()), Signal), 0);
        ASSERT_TRUE(Process.waitForFinished(60000));
        // The program must die of the signal and not exit with a status of its own, so that the
        // shell or script that started it can see what ended it. It has to clean up and still let
        // the signal take effect.
        EXPECT_EQ(Process.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(Files(), Before);
        EXPECT_EQ(Contents("out.png"), "the earlier picture");
    }
}

// Above a quarter of a million cells a vector picture is large and slow to show: the
// program says so (unless asked to be quiet) and writes it all the same.
TEST_F(RenderProgram, WarnsOfAVectorPictureOfManyCells)
{
    std::vector<double> Values;
    // 502 lines of 501 samples make 501 * 500 = 250500 cells, just above the 250000 at which the
    // warning begins. The values stay below 200, so they fit an unsigned byte.
    for (int r = 0; r < 502; ++r)
        for (int c = 0; c < 501; ++c)
            Values.push_back((r + c) % 200);
    Write("large.npy", NpyFile(NpyHeader("|u1", false, "(502, 501)"), NpyData<uint8_t>(Values)));
    const TResult Svg = Run({"large.npy", "-o", "large.svg"});
    EXPECT_EQ(Svg.Status, 0);
    EXPECT_EQ(Svg.Err, "graph3d-render: warning: 250500 cells make a large SVG, slow to show; "
                       "above 250000 cells a PNG (with --scale for detail) suits better\n");
    // At least 20 bytes for each cell, about 5 MB: the warning must not have replaced the drawing.
    EXPECT_GT(Contents("large.svg").size(), 250500u * 20);
    const TResult Quiet = Run({"large.npy", "-o", "large.svg", "--quiet"});
    EXPECT_EQ(Quiet.Status, 0);
    EXPECT_EQ(Quiet.Err, "");
    // The same grid as a PNG brings no warning, since the number of cells matters only to a
    // picture made of shapes.
    const TResult Png = Run({"large.npy", "-o", "large.png"});
    EXPECT_EQ(Png.Status, 0);
    EXPECT_EQ(Png.Err, "");
}

namespace
{

// The parts of the program's own look, each of which an option turns off.
enum TLookPart : unsigned {
    lpWhite = 1,
    lpColors = 2,
    lpFilled = 4,
    lpShade = 8,
    lpTicks = 16,
    lpColorBar = 32,
    lpFit = 64,
    // The sum of all the parts above, 1 + 2 + 4 + 8 + 16 + 32 + 64. Each part is one bit, so lpAll
    // & ~lpFit is everything but the fit. A new part takes 128 and has to be added here as well.
    lpAll = 127,
};

// The control's copy of the test grid with the parts of the program's look given.
QImage ControlLook(unsigned Parts)
{
    return ControlPicture(
        [Parts](TGraph3D& G) {
            if (Parts & lpColors) {
                G.SetColorMap("viridis");
                G.SetUseColors(true);
            }
            if (Parts & lpFilled)
                G.SetCellStyle(csFilled);
            // The masked value is 8 or 0 and turns into true or false in the call. With no parts
            // at all the three setters get false and nothing else is set, which is the picture
            // expected of --plain.
            G.SetShading(Parts & lpShade);
            G.SetShowTicks(Parts & lpTicks);
            G.SetShowColorBar(Parts & lpColorBar);
        },
        [Parts](TGraph3D& G) {
            if (Parts & lpFit)
                G.Fit();
        },
        Parts & lpWhite);
}

// The numbers an SVG picture writes as text.
std::multiset<std::string> SvgNumbers(const std::string& Svg)
{
    // A multiset, because the same number can stand at two axes or at an axis and at the colour
    // bar, and losing one of them must be noticed.
    std::multiset<std::string> Numbers;
    QXmlStreamReader Xml(QByteArray::fromStdString(Svg));
    while (!Xml.atEnd()) {
        if (Xml.readNext() != QXmlStreamReader::StartElement || Xml.name() != u"text")
            continue;
        // readElementText reads on to the end of the element, so the loop continues behind it.
        // Axis labels and a caption in letters fail the test below and are left out.
        const std::string Text = Xml.readElementText().toStdString();
        if (!Text.empty() && Text.find_first_not_of("0123456789.-E") == std::string::npos)
            Numbers.insert(Text);
    }
    EXPECT_FALSE(Xml.hasError()) << Xml.errorString().toStdString();
    return Numbers;
}

}  // namespace

// Without options the picture is one to keep: white, filled and shaded cells coloured by
// viridis, ticks, the colour bar, the view fitted. Each --no- option (or --style outline)
// takes away its own part and nothing else, and --plain the whole look.
TEST_F(RenderProgram, DrawsItsOwnLookAndEachPartGoesOnItsOwn)
{
    Write("grid.txt", TextGrid());
    // Parts names what must remain after the options. The last entry shows that --plain does not
    // shut out what is asked for beside it: ticks and the fit come back on the bare picture.
    const struct {
        std::vector<std::string> Options;
        unsigned Parts;
    } Cases[] = {
        {{}, lpAll},
        {{"--no-white"}, lpAll & ~lpWhite},
        {{"--no-colors"}, lpAll & ~lpColors},
        {{"--style", "outline"}, lpAll & ~lpFilled},
        {{"--no-shade"}, lpAll & ~lpShade},
        {{"--no-ticks"}, lpAll & ~lpTicks},
        {{"--no-colorbar"}, lpAll & ~lpColorBar},
        {{"--no-fit"}, lpAll & ~lpFit},
        {{"--no-ticks", "--no-fit", "--no-shade"}, lpAll & ~(lpTicks | lpFit | lpShade)},
        {{"--plain"}, 0},
        {{"--plain", "--ticks", "--fit"}, lpTicks | lpFit},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Options.empty() ? "no options" : Case.Options[0]);
        std::vector<std::string> Args{"grid.txt", "-o", "out.png"};
        Args.insert(Args.end(), Case.Options.begin(), Case.Options.end());
        // The last argument keeps Picture from adding --plain, which would take away the look
        // under test.
        EXPECT_EQ(Difference(Picture(Args, "", false), ControlLook(Case.Parts)), "");
    }
}

// The default picture of a tall surface fits the picture: no coloured pixel lies near its
// border, where without the fit the peak and the axes are cut off; and it is not stretched
// to a wide picture's shape, where without the fit it is.
TEST_F(RenderProgram, TheDefaultPictureFitsATallSurfaceUnstretched)
{
    // A bell of height 1000 around (12, 12) on a ground of 24 by 24 samples. At a squared distance
    // of 40, such as (18, 14), it has fallen to 1000 / e, written as 368. Its height is far
    // greater than its width, which is what makes the fit necessary.
    std::string Tall;
    for (int r = 0; r < 24; ++r) {
        for (int c = 0; c < 24; ++c)
            Tall += (c ? " " : "") +
                    std::to_string(static_cast<int>(std::lround(
                        1000 * std::exp(-((r - 12) * (r - 12) + (c - 12) * (c - 12)) / 40.0))));
        Tall += "\n";
    }
    Write("tall.txt", Tall);
    // Colour: the cells, the colour bar, the axes and their text; the frame and the
    // background are grey or white.
    const auto ColouredOnBorder = [](const QImage& Image) {
        int Count = 0;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x) {
                // Skips pixels that are 6 or more away from the nearest border, so a strip 6
                // pixels wide is examined on each side.
                if (std::min({x, y, Image.width() - 1 - x, Image.height() - 1 - y}) >= 6)
                    continue;
                const QRgb p = Image.pixel(x, y);
                // A pixel counts as coloured when its strongest and weakest channel lie more than
                // 40 apart. Grey has all three equal, and the margin lets through slight tints.
                // The comparison adds 1 or 0 to the count.
                Count += std::max({qRed(p), qGreen(p), qBlue(p)}) -
                             std::min({qRed(p), qGreen(p), qBlue(p)}) >
                         40;
            }
        return Count;
    };
    for (const char* Size : {"500x480", "800x300", "300x800"}) {
        SCOPED_TRACE(Size);
        EXPECT_EQ(
            ColouredOnBorder(Picture({"tall.txt", "-o", "tall.png", "--size", Size}, "", false)),
            0);
    }
    // The counterpart without the fit: colour does reach the border there, so the zeros above are
    // the work of the fit and not of a check that finds nothing.
    EXPECT_GT(ColouredOnBorder(Picture({"tall.txt", "-o", "tall.png", "--no-fit"}, "", false)), 0);

    // The picture is the one of a control with equal scales across and up.
    for (const bool Fit : {true, false}) {
        // One command line serves both sides. It is parsed here as main would get it, with the
        // program's name first, and given to the built program without that name.
        std::vector<const char*> Argv{"graph3d-render", "tall.txt", "-o",
                                      "wide.png",       "--size",   "800x300"};
        if (!Fit)
            Argv.push_back("--no-fit");
        const render::TRenderOptions Options =
            render::ParseRenderOptions(static_cast<int>(Argv.size()), Argv.data());
        TGraph3D Graph(nullptr);
        // The settings come before the lines and the mesh settings after them, so the order has to
        // stay as it is here.
        render::ApplySettings(Graph, Options);
        render::AddLines(Graph, Options, render::ReadGridFile(Path("tall.txt"), Options));
        render::ApplyMeshSettings(Graph, Options);
        // Equal scales mean that the surface is not stretched. Without the fit they must differ in
        // this wide picture, which shows that the size is one where stretching would be seen.
        EXPECT_EQ(Graph.GetScaleX() == Graph.GetScaleY(), Fit);
        std::vector<std::string> Args(Argv.begin() + 1, Argv.end());
        EXPECT_EQ(Difference(
                      Picture(Args, "", false),
                      BitmapImage(*Graph.CopyToBitmap(true)).convertToFormat(QImage::Format_RGB32)),
                  "");
    }
}

// In an SVG picture the tick values and the colour bar's values are text: both there by
// default, and each --no- option takes away its own numbers and no others.
TEST_F(RenderProgram, TicksAndTheColourBarAreInTheVectorPictureUntilTurnedOff)
{
    Write("grid.txt", TextGrid());
    // Draws the grid as SVG in the program's own look with the options given, and returns the
    // numbers in it. Every call writes the same out.svg, which is read before the next run.
    const auto Numbers = [&](std::vector<std::string> Options) {
        std::vector<std::string> Args{"grid.txt", "-o", "out.svg"};
        Args.insert(Args.end(), Options.begin(), Options.end());
        const TResult Result = Run(Args);
        EXPECT_EQ(Result.Status, 0) << Result.Err;
        return SvgNumbers(Contents("out.svg"));
    };
    const std::multiset<std::string> All = Numbers({});
    const std::multiset<std::string> NoTicks = Numbers({"--no-ticks"});
    const std::multiset<std::string> NoBar = Numbers({"--no-colorbar"});
    EXPECT_TRUE(Numbers({"--no-ticks", "--no-colorbar"}).empty());
    EXPECT_TRUE(Numbers({"--plain"}).empty());
    // Both sets must hold something, or the sum below could be right with one of the two never
    // drawn.
    ASSERT_FALSE(NoTicks.empty());
    ASSERT_FALSE(NoBar.empty());
    // The ticks' numbers and the bar's together are all of them, none twice.
    std::multiset<std::string> Both = NoTicks;
    // Adds every number of the bar, repeated ones included. Equality with All then means that
    // turning one part off leaves the other's numbers as they were.
    Both.insert(NoBar.begin(), NoBar.end());
    EXPECT_EQ(Both, All);
    EXPECT_TRUE(std::includes(All.begin(), All.end(), NoTicks.begin(), NoTicks.end()));
    // The bar's colours go with its numbers: the bar is many shapes.
    ASSERT_EQ(Run({"grid.txt", "-o", "bar.svg"}).Status, 0);
    ASSERT_EQ(Run({"grid.txt", "-o", "nobar.svg", "--no-colorbar"}).Status, 0);
    // The picture with the bar must be more than 10000 bytes larger. The few numbers alone would
    // not account for that, so the coloured shapes must have gone too.
    EXPECT_LT(Contents("nobar.svg").size() + 10000, Contents("bar.svg").size());
}

// --plain draws what a control left at its defaults draws, in every format and from a
// matrix and its triples alike, byte for byte: its files are those of options with nothing
// set, drawn and written the program's way (a PDF but for the time it was made).
TEST_F(RenderProgram, PlainDrawsThePicturesOfTheControlsDefaultsByteForByte)
{
    Write("grid.txt", TextGrid());
    Write("grid.dat", TriplesText(true));
    // Cuts the line with the creation time out of a PDF, from its key to the end of the line, so
    // that two files made at different moments can be compared. Other formats lack the key and
    // come back unchanged.
    const auto Timeless = [](std::string Pdf) {
        const size_t At = Pdf.find("/CreationDate");
        if (At != std::string::npos)
            Pdf.erase(At, Pdf.find('\n', At) + 1 - At);
        return Pdf;
    };
    const std::pair<const char*, TPictureFormat> Formats[] = {
        {"png", TPictureFormat::Png},
        {"jpg", TPictureFormat::Jpeg},
        {"svg", TPictureFormat::Svg},
        {"pdf", TPictureFormat::Pdf},
    };
    for (const char* Input : {"grid.txt", "grid.dat"})
        for (const auto& [Extension, Format] : Formats) {
            SCOPED_TRACE(std::string(Input) + " " + Extension);
            const std::string Name = std::string("plain.") + Extension;
            const TResult Result = Run({Input, "-o", Name, "--plain", "-q"});
            ASSERT_EQ(Result.Status, 0) << Result.Err;

            // Options as constructed, with nothing parsed into them. Drawing with them in the
            // test's own process gives the file that --plain has to match, so giving an option a
            // default other than "not set" would show here.
            const render::TRenderOptions Nothing;
            render::TProgress Progress(false);
            TOutputFile Output(Path(std::string("control.") + Extension));
            render::RenderToFile(Nothing, render::ReadGridFile(Path(Input), Nothing), Progress,
                                 Format, Output);
            const std::string Control = Contents(std::string("control.") + Extension);
            // Guards against two files that are equal because both are empty or cut short.
            ASSERT_GT(Control.size(), 100u);
            EXPECT_TRUE(Timeless(Contents(Name)) == Timeless(Control));

            // The same run without --plain, over the same file, must give something else.
            // Otherwise the equality above would hold even if --plain did nothing.
            ASSERT_EQ(Run({Input, "-o", Name, "-q"}).Status, 0);
            EXPECT_FALSE(Timeless(Contents(Name)) == Timeless(Control));
        }
}
