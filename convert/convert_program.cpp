#include "convert/convert_program.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "convert/band_drawing.h"
#include "convert/cairo_library.h"
#include "convert/convert_options.h"
#include "convert/label_text.h"
#include "convert/page_layout.h"
#include "convert/picture_sink.h"
#include "convert/picture_surface.h"
#include "convert/plot_page_choice.h"
#include "frontend/page_mapping.h"
#include "hpgl/hpgl.h"
#include "platform/diagnostics.h"
#include "platform/files.h"
#include "platform/picture_output.h"
#include "platform/program_info.h"

namespace {

constexpr ProgramInfo HpglConvert{
    "hpgl-convert",
    "Usage: hpgl-convert [OPTION]... PLOT... OUT\n"
    "       hpgl-convert --each -t KIND [-o DIR] [OPTION]... PLOT...\n"
    "Converts HP-GL plots to PDF, SVG, EPS or PNG. The kind comes from OUT's\n"
    "extension (.pdf, .svg, .eps, .png) or -t. OUT '-' is standard output, a\n"
    "PLOT '-' standard input. Several plots compose one page; PLOT@S,A,X,Y\n"
    "places one at S percent of full size, turned A degrees counter-clockwise,\n"
    "with its origin at X,Y cm on the page (as the composing programs ask).\n"
    "\n"
    "  -t, --type KIND      pdf, svg, eps or png\n"
    "  --each               convert each plot to its own file in DIR\n"
    "  -o DIR               the folder of --each (default: the current one)\n"
    "  --true-size          40 plotter units a mm, the page of the P1/P2 span\n"
    "                       (the default of PDF and EPS, and of PNG with --dpi)\n"
    "  --fit WxH            the drawing scaled into W x H, aspect kept; mm, px,\n"
    "                       pt or in (default of PNG and SVG: 1600x1200px)\n"
    "  --dpi N              dots per inch of PNG and of px lengths (default 96)\n"
    "  --paper NAME         a page of a0..a6, b4, b5, letter, legal or tabloid,\n"
    "                       the drawing fitted in it (or centred with --true-size)\n"
    "  --landscape          the paper turned a quarter\n"
    "  --margin LENGTH      room kept free around the drawing (mm unless given)\n"
    "  --pen N=WIDTH,COLOUR pen N's width in mm and colour (a name or #rrggbb);\n"
    "                       either may be left out: --pen 2=0.7 --pen 3=,navy\n"
    "  --background COLOUR  paints the page (none: transparent; default white\n"
    "                       for PNG and SVG, the paper's own for PDF and EPS)\n"
    "  --mono               every pen black\n"
    "  --page N             only page N of a plot of several pages (PG); without\n"
    "                       it every page: pages of a PDF, else OUT-1, OUT-2, ...\n"
    "\n"
    "Default pens: 1 black, 2 red, 3 green, 4 blue, 5 cyan, 6 magenta, 7 yellow,\n"
    "8 orange, 9 brown, 10 purple, 11 grey, 12 dark green, 13 navy, 14 pink,\n"
    "15 olive, 16 teal, then again from black; all 0.35 mm wide.\n",
    "Exit status: 0 when every picture was written, 1 when a plot cannot be read\n"
    "or an output cannot be written, 2 for a wrong command line.\n"};

void UsageError(const std::string& message) {
  WriteErrorLine(message);
  std::fprintf(stderr, "Try '%s --help' for more information.\n", HpglConvert.command);
}

struct OpenInput {
  PlotInput placement;
  ByteFile file;
};

bool OpenInputs(const std::vector<PlotInput>& inputs, std::vector<OpenInput>& opened) {
  opened.resize(inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    opened[i].placement = inputs[i];
    ByteFile& file = opened[i].file;
    if (!OpenPlotForPasses(file, inputs[i].name)) {
      if (file.openError < 0) {
        WritePlotOpenFailureLine(file);
      } else {
        WriteFileErrorLine("cannot open", inputs[i].name == "-" ? "standard input" : inputs[i].name,
                           file.openError > 0 ? file.openError : EINVAL);
      }
      return false;
    }
    NoteRunPlotFile(file);
  }
  return true;
}

void CloseInputs(std::vector<OpenInput>& opened) {
  for (OpenInput& input : opened) CloseByteFile(input.file);
  opened.clear();
}

// One pass over every input of the page, the plotter state carried from
// file to file as in the composing programs.
void InterpretPage(std::vector<OpenInput>& inputs) {
  ResetPlotterState();
  Plotter.penNumber = 0;
  Pass.styledPen = 0;
  Pass.pendingSegments = 0;
  Pass.havePoint = false;
  for (OpenInput& input : inputs) {
    const PlotInput& p = input.placement;
    PlacementTransform(p.scale, p.rotation, p.originX, p.originY, PageTransform);
    SetInputFile(&input.file);
    InterpretFile();
    if (Pass.counting) NoteScalingPoints();
  }
  StrokePendingRun();
}

// A drawing child's page: every input opened afresh, as a forked child
// shares its parent's file offsets.
bool DrawPageInChild(void* context) {
  auto& inputs = *static_cast<std::vector<OpenInput>*>(context);
  for (OpenInput& input : inputs) {
    const std::string own = "/proc/self/fd/" + std::to_string(input.file.fd);
    const int fd = ::open(own.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(input.file.fd);
    input.file.fd = fd;
    input.file.seekable = true;
  }
  InterpretPage(inputs);
  return true;
}

std::string TitleOf(const std::vector<OpenInput>& inputs) {
  std::string title;
  for (const OpenInput& input : inputs) {
    if (!title.empty()) title += ", ";
    const std::string& name = input.placement.name;
    title += name == "-" ? "standard input" : name.substr(name.find_last_of('/') + 1);
  }
  return title;
}

// The counting pass of the page being converted, and its layout; empty
// error on success.
std::string MeasurePage(const ConvertOptions& options, std::vector<OpenInput>& inputs, PageLayout& layout) {
  Pass = PicturePass{};
  Pass.options = &options;
  Pass.counting = true;
  InterpretPage(inputs);
  return LayOutPage(options, options.kind, Pass.facts, layout);
}

// The drawing pass of the page onto its begun picture page.
void DrawPage(const ConvertOptions& options, std::vector<OpenInput>& inputs, PictureSurface& picture,
              const PageLayout& layout) {
  Pass.counting = false;
  Pass.context = picture.context;
  Pass.vector = IsOwnVectorKind(options.kind) ? &picture.vector : nullptr;
  Pass.layout = layout;
  Pass.minimumLineWidth = options.kind == PictureKind::Png ? 1 : 0;
  Pass.cullRows = options.kind == PictureKind::Png;
  Pass.runSegments = options.kind == PictureKind::Png ? PngRunSegments : DefaultRunSegments;
  Pass.pathUnitsPerDevice = IsVectorKind(options.kind) ? VectorUnitsPerPoint : 1;
  if (picture.context != nullptr) {
    Cairo().cairo_save(picture.context);
    Cairo().cairo_scale(picture.context, 1 / Pass.pathUnitsPerDevice, 1 / Pass.pathUnitsPerDevice);
  }
  BeginLabelText(options.kind == PictureKind::Pdf || options.kind == PictureKind::Svg);
  bool drawn = false;
  if (options.kind == PictureKind::Png) {
    ChooseAntialias(picture.context, layout);
    const int parts = DrawingParts(layout, Pass.facts);
    if (parts > 1) {
      const std::vector<int> edges = BandEdges(Pass.weights, layout, parts);
      drawn = DrawPngInBands(picture, layout, options, edges, DrawPageInChild, &inputs);
    }
    // What the children drew, if anything, is painted over and drawn here.
    if (!drawn) PaintPictureBackground(picture, options);
  }
  if (!drawn) InterpretPage(inputs);
  if (picture.context != nullptr) Cairo().cairo_restore(picture.context);
  const std::vector<TextRun>& runs = FinishLabelText();
  if (Pass.vector != nullptr) AddVectorText(*Pass.vector, runs);
  EndPicturePage(picture);
  Pass.context = nullptr;
  Pass.vector = nullptr;
}

// The pages (numbers from 1) into one file: a PDF takes any number, the
// other kinds one.
int ConvertPagesToFile(const ConvertOptions& options, std::vector<OpenInput>& inputs, const std::vector<int>& pages,
                       const std::string& outputName) {
  PictureOutput output;
  PictureSurface picture;
  bool opened = false;
  for (int page : pages) {
    ShowPlotPage(page);
    PageLayout layout;
    if (std::string error = MeasurePage(options, inputs, layout); !error.empty()) {
      if (opened) FinishPictureSurface(picture);
      if (opened) AbandonPictureOutput(output);
      WriteErrorLine(error);
      return ConvertUsage;
    }
    if (!opened) {
      if (!IsOwnVectorKind(options.kind) && CairoLibrary() == nullptr) {
        WriteErrorLine("cannot load libcairo.so.2, which draws EPS and PNG pictures");
        return ConvertFailed;
      }
      if (!OpenPictureOutput(output, outputName)) {
        WritePictureOutputFailureLine(output);
        return ConvertFailed;
      }
      if (!CreatePictureSurface(picture, options.kind, layout, output, TitleOf(inputs))) {
        AbandonPictureOutput(output);
        WriteErrorLine("cannot make a picture of " + std::to_string(layout.pixelWidth) + " x " +
                       std::to_string(layout.pixelHeight) + " pixels");
        return ConvertFailed;
      }
      opened = true;
    }
    BeginPicturePage(picture, layout, options);
    DrawPage(options, inputs, picture, layout);
  }
  const bool finished = FinishPictureSurface(picture);
  if (!finished || !ClosePictureOutput(output)) {
    if (!output.failed) output.error = EIO, output.failed = true;
    AbandonPictureOutput(output);
    WritePictureOutputFailureLine(output);
    return ConvertFailed;
  }
  return ConvertDone;
}

// OUT with the page number before its extension: "plot.png" -> "plot-2.png".
std::string NumberedName(const std::string& name, int page) {
  const std::size_t slash = name.rfind('/');
  const std::size_t point = name.rfind('.');
  const bool hasExtension = point != std::string::npos && (slash == std::string::npos || point > slash + 1);
  const std::string stem = hasExtension ? name.substr(0, point) : name;
  return stem + "-" + std::to_string(page) + (hasExtension ? name.substr(point) : std::string());
}

int ConvertDocument(const ConvertOptions& options, std::vector<OpenInput>& inputs, const std::string& outputName) {
  // The composed pages: page N of every input on page N.
  int pageCount = 1;
  for (OpenInput& input : inputs) pageCount = std::max(pageCount, CountInputPages(input.file));
  std::vector<int> pages;
  if (options.page > 0) {
    if (options.page > pageCount) {
      WriteErrorLine("there is no page " + std::to_string(options.page) + ": the plot has " +
                     std::to_string(pageCount) + (pageCount == 1 ? " page" : " pages"));
      return ConvertUsage;
    }
    pages.push_back(options.page);
  } else {
    for (int page = 1; page <= pageCount; ++page) pages.push_back(page);
  }
  if (options.kind == PictureKind::Pdf || pages.size() == 1) return ConvertPagesToFile(options, inputs, pages, outputName);
  if (outputName == "-") {
    WriteErrorLine("the plot has " + std::to_string(pages.size()) +
                   " pages, which go to numbered files or a PDF, not to standard output (or choose one with --page)");
    return ConvertUsage;
  }
  int result = ConvertDone;
  for (int page : pages) {
    const int one = ConvertPagesToFile(options, inputs, {page}, NumberedName(outputName, page));
    if (one != ConvertDone) return one;
  }
  return result;
}

int ConvertInputs(const ConvertOptions& options, const std::vector<PlotInput>& inputs, const std::string& outputName) {
  std::vector<OpenInput> opened;
  if (!OpenInputs(inputs, opened)) {
    CloseInputs(opened);
    return ConvertFailed;
  }
  const int result = ConvertDocument(options, opened, outputName);
  CloseInputs(opened);
  return result;
}

// DIR/NAME.KIND for --each: the plot's name without its folders and its
// last extension.
std::string EachOutputName(const ConvertOptions& options, const PlotInput& input) {
  std::string base = input.name == "-" ? "stdin" : input.name.substr(input.name.find_last_of('/') + 1);
  if (const std::size_t point = base.rfind('.'); point != std::string::npos && point > 0) base.resize(point);
  std::string folder = options.outputFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + base + ExtensionOfKind(options.kind);
}

}  // namespace

int RunConvert(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--") break;
    if (AnswerInfoRequest(InfoRequestOf(argv[i]), HpglConvert))
      return std::fflush(stdout) == 0 ? ConvertDone : ConvertFailed;
  }
  ConvertOptions options;
  if (std::string error = ParseConvertArguments(argc, argv, options); !error.empty()) {
    UsageError(error);
    return ConvertUsage;
  }
  // A picture on standard output keeps it to itself; the interpreter's
  // number reports then go to standard error.
  if (options.output == "-") KeepStandardOutputForPictures();
  if (!options.each) return ConvertInputs(options, options.inputs, options.output);
  int result = ConvertDone;
  for (const PlotInput& input : options.inputs) {
    const int one = ConvertInputs(options, {input}, EachOutputName(options, input));
    if (one > result) result = one;
  }
  return result;
}
