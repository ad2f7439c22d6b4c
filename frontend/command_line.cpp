#include "frontend/command_line.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "frontend/job_dialog.h"
#include "hpgl/hpgl.h"
#include "platform/diagnostics.h"
#include "platform/files.h"

namespace {

// A finite number filling the whole text.
bool ParseNumber(std::string_view text, double& value) {
  if (text.empty()) return false;
  if (text[0] == '+') text.remove_prefix(1);
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool ParseWholeNumber(std::string_view text, int& value) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool IsDosSwitch(std::string_view word) { return word == "/v" || word == "/V" || word == "/?" || word == "?"; }

// Why a plot word cannot be read, in a few words.
std::string PlotRefusal(const ByteFile& file) {
  switch (file.openError) {
    case PlotIsAPipe:
      return "a pipe cannot be read more than once; give it as - on standard input";
    case PlotIsADevice:
      return "it is a device, which may never end";
    case PlotNameHoldsNul:
      return "a file name cannot hold a NUL byte";
    default:
      return std::strerror(file.openError > 0 ? file.openError : ENOENT);
  }
}

// A word that can only be meant as a plot: it names a file, or has the
// point, "@" or "#" of a plot's name; other words ("v", "/x") leave the
// LaserJet programs in their dialog run, which takes no notice of them.
// The plot opens as given, or as NAME#N: page N of NAME.
bool PlotOpens(const std::string& given, ByteFile& probe) {
  std::string spec = given;
  if (OpenPlotFile(probe, spec, PlotReading::Repeatedly)) {
    CloseByteFile(probe);
    return true;
  }
  std::string name;
  int page = 0;
  ByteFile whole;
  if (!SplitPageSuffix(given, name, page) || !OpenPlotFile(whole, name, PlotReading::Repeatedly)) return false;
  CloseByteFile(whole);
  return true;
}

bool LooksLikeAPlot(std::string_view word) {
  const std::size_t slash = word.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? word : word.substr(slash + 1);
  if (last.find('.') != std::string_view::npos || word.find('@') != std::string_view::npos ||
      word.find('#') != std::string_view::npos)
    return true;
  ByteFile probe;
  return PlotOpens(std::string(word), probe);
}

struct WordReader {  // the command line's words, read one by one
  const CommandLineRules& rules;
  CommandLineRun& run;
  std::vector<std::string> words;
  std::size_t next = 0;
  std::string mistake;

  bool Fail(const std::string& text) {
    if (mistake.empty()) mistake = text;
    return false;
  }

  // The value of an option: "--log=FILE", "-oFILE" or the next word.
  bool Value(const std::string& option, const std::string& attached, bool hasAttached, std::string& value) {
    if (hasAttached) {
      value = attached;
    } else {
      if (next >= words.size()) return Fail("option '" + option + "' needs a value");
      value = words[next++];
    }
    if (value.empty()) return Fail("option '" + option + "' needs a value");
    return true;
  }

  bool Thickness(std::string_view text, const std::string& option, double& thickness) {
    double value = 0;
    if (!ParseNumber(text, value) || value < 0)
      return Fail("'" + std::string(text) + "' in " + option + " is not a thickness");
    if (!rules.millimetres) {
      if (value != std::floor(value) || value > rules.maxThickness)
        return Fail("the thickness '" + std::string(text) + "' in " + option + " is not a whole number of dots from 0 to " +
                    std::to_string(rules.maxThickness));
    } else if (value > 100) {
      return Fail("the width '" + std::string(text) + "' in " + option + " is more than 100 mm");
    }
    thickness = value;
    return true;
  }

  // --pen N=THICKNESS[,COLOUR]
  bool Pen(const std::string& value) {
    const std::size_t equals = value.find('=');
    int pen = 0;
    if (equals == std::string::npos || !ParseWholeNumber(std::string_view(value).substr(0, equals), pen))
      return Fail("--pen takes N=THICKNESS" + std::string(rules.colourOfWord != nullptr ? "[,COLOUR]" : "") +
                  ", not '" + value + "'");
    if (pen < 1 || pen > rules.penCount)
      return Fail("--pen " + value + ": the pen is one of 1 to " + std::to_string(rules.penCount));
    std::string_view rest = std::string_view(value).substr(equals + 1);
    PenArgument& setting = run.pens[static_cast<std::size_t>(pen - 1)];
    const std::size_t comma = rest.find(',');
    if (comma != std::string_view::npos) {
      const std::string_view colour = rest.substr(comma + 1);
      if (rules.colourOfWord == nullptr) return Fail("--pen " + value + ": this program has no pen colours");
      setting.colour = rules.colourOfWord(colour);
      if (setting.colour == 0) return Fail("--pen " + value + ": no colour is called '" + std::string(colour) + "'");
      rest = rest.substr(0, comma);
    }
    if (!rest.empty() && !Thickness(rest, "--pen " + value, setting.thickness)) return false;
    setting.given = setting.given || !rest.empty();
    return true;
  }

  // --pens W1,W2,...: pens 1, 2, ... in turn; an empty place keeps a pen.
  bool Pens(const std::string& value) {
    std::string_view rest = value;
    for (int pen = 1;; ++pen) {
      if (pen > rules.penCount) return Fail("--pens " + value + ": more than " + std::to_string(rules.penCount) + " pens");
      const std::size_t comma = rest.find(',');
      const std::string_view part = rest.substr(0, comma);
      PenArgument& setting = run.pens[static_cast<std::size_t>(pen - 1)];
      if (!part.empty()) {
        if (!Thickness(part, "--pens", setting.thickness)) return false;
        setting.given = true;
      }
      if (comma == std::string_view::npos) return true;
      rest.remove_prefix(comma + 1);
    }
  }

  bool Plot(const std::string& word) {
    PlotArgument plot;
    if (!ParsePlotArgument(word, plot))
      return Fail("'" + word + "': a placement after @ is SCALE,ANGLE,X,Y (%, degrees counter-clockwise, cm)");
    if (plot.name != "-") {
      ByteFile probe;
      if (!PlotOpens(plot.name, probe)) {
        // A whole word that names a file is a plot even with an "@" in it.
        ByteFile whole;
        if (word != plot.name && PlotOpens(word, whole)) {
          plot = PlotArgument{};
          plot.name = word;
        } else {
          return Fail("'" + word + "' is neither an option nor a readable plot file (" + PlotRefusal(probe) + ")");
        }
      }
    }
    if (run.pages.empty()) run.pages.emplace_back();
    if (static_cast<int>(run.pages.back().size()) == MaxJobFiles)
      return Fail("'" + word + "': a page holds at most " + std::to_string(MaxJobFiles) +
                  " plots; --page starts the next page");
    run.pages.back().push_back(plot);
    return true;
  }

  bool Word(const std::string& word, bool optionsEnded) {
    if (optionsEnded || word == "-" || word.rfind("-@", 0) == 0 || word.empty() || word[0] != '-') {
      if (!optionsEnded && rules.dosSwitches && IsDosSwitch(word)) {
        run.preview = run.preview || word == "/v" || word == "/V";
        return true;
      }
      return Plot(word);
    }
    std::string option = word, attached;
    bool hasAttached = false;
    if (word.rfind("--", 0) == 0) {
      const std::size_t equals = word.find('=');
      if (equals != std::string::npos) {
        option = word.substr(0, equals);
        attached = word.substr(equals + 1);
        hasAttached = true;
      }
    } else if (word.size() > 2) {  // -oFILE
      option = word.substr(0, 2);
      attached = word.substr(2);
      hasAttached = true;
    }
    const auto flag = [&](bool& target) {
      if (hasAttached) return Fail("option '" + option + "' takes no value");
      target = true;
      return true;
    };
    std::string value;
    if (option == "-o" || option == "--output") return Value(option, attached, hasAttached, run.output);
    if (option == "--log") return Value(option, attached, hasAttached, run.logName);
    if (option == "--page") {
      if (hasAttached) return Fail("option '--page' takes no value");
      if (!run.pages.empty() && !run.pages.back().empty()) run.pages.emplace_back();
      return true;
    }
    if (option == "--fit") return flag(run.fit);
    if (option == "--preview") return flag(run.preview);
    if (option == "--progress") return flag(run.progress);
    if (option == "--quiet" || option == "-q") return flag(run.quiet);
    if (option == "--pen") return Value(option, attached, hasAttached, value) && Pen(value);
    if (option == "--pens") return Value(option, attached, hasAttached, value) && Pens(value);
    if (rules.printing) {
      if (option == "--hpgl") return Value(option, attached, hasAttached, run.hpglOutput);
      if (option == "--relative") return flag(run.relative);
    }
    return Fail("unknown option '" + word + "'");
  }

  // The run's record is whole: plots, an output, no clash.
  bool Complete() {
    while (!run.pages.empty() && run.pages.back().empty()) run.pages.pop_back();
    if (run.pages.empty()) return Fail("no plot file named");
    if (rules.printing) {
      if (run.output.empty() && run.hpglOutput.empty()) return Fail("nothing to write: name an output with -o or --hpgl");
      if (run.output == "-" && run.hpglOutput == "-") return Fail("-o - and --hpgl -: only one output can be standard output");
    } else if (run.output.empty()) {
      return Fail("no output named: -o FILE");
    }
    if (run.logName == "-") return Fail("the run log cannot go to standard output");
    if (run.progress && run.quiet) return Fail("--progress and --quiet exclude each other");
    int fromInput = 0;
    for (const auto& page : run.pages)
      for (const PlotArgument& plot : page) fromInput += plot.name == "-";
    if (fromInput > 1) return Fail("standard input (-) can be only one of the plots");
    if (fromInput > 0 && run.preview) return Fail("--preview waits for Enter, which a plot on standard input takes away");
    return true;
  }
};

}  // namespace

bool ParsePlotArgument(std::string_view word, PlotArgument& plot) {
  plot = PlotArgument{};
  plot.name = std::string(word);
  const std::size_t at = word.rfind('@');
  if (at == std::string_view::npos) return true;
  plot.name = std::string(word.substr(0, at));
  std::string_view rest = word.substr(at + 1);
  double values[4] = {100, 0, 0, 0};
  for (int count = 0;; ++count) {
    if (count == 4) return false;
    const std::size_t comma = rest.find(',');
    const std::string_view part = rest.substr(0, comma);
    // Beyond 1e9 no page point stays finite enough to print.
    if (!part.empty() && (!ParseNumber(part, values[count]) || std::fabs(values[count]) > 1e9)) return false;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  plot.scale = values[0] / 100;
  plot.rotation = values[1];
  plot.originX = values[2];
  plot.originY = values[3];
  return !plot.name.empty();
}

CommandLineResult ReadCommandLine(int argc, char** argv, const CommandLineRules& rules, CommandLineRun& run) {
  run = CommandLineRun{};
  run.pens.assign(static_cast<std::size_t>(rules.penCount), PenArgument{});
  CommandLineResult result;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i] != nullptr ? argv[i] : "");
  for (const std::string& word : words) {
    if (word == "--") break;
    if (word == "--help") return {CommandLineUse::Help, {}, false};
    if (word == "--version") return {CommandLineUse::Version, {}, false};
  }
  // Without an option or a plot the dialog runs: the LaserJet programs
  // look at their first word only.
  bool commandLine = false;
  for (const std::string& word : words) {
    const bool option = word.size() > 1 && word[0] == '-';  // "-@..." is standard input, placed
    if (option || word == "-" || (!(rules.dosSwitches && IsDosSwitch(word)) && LooksLikeAPlot(word)) ||
        (!rules.dosSwitches && !word.empty()))
      commandLine = true;
  }
  if (!commandLine) {
    if (rules.dosSwitches && !words.empty()) {
      if (words[0] == "/?" || words[0] == "?") return {CommandLineUse::ShortUsage, {}, false};
      result.dosPreview = words[0] == "/v" || words[0] == "/V";
    }
    return result;
  }
  WordReader reader{rules, run, words, 0, {}};
  bool optionsEnded = false;
  while (reader.next < reader.words.size()) {
    const std::string word = reader.words[reader.next++];
    if (!optionsEnded && word == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && rules.dosSwitches && (word == "/?" || word == "?")) return {CommandLineUse::ShortUsage, {}, false};
    if (!reader.Word(word, optionsEnded)) break;
  }
  if (reader.mistake.empty()) reader.Complete();
  if (!reader.mistake.empty()) return {CommandLineUse::Mistake, reader.mistake, false};
  return {CommandLineUse::Run, {}, false};
}

void WriteUsageMistake(const CommandLineRules& rules, const std::string& mistake) {
  WriteErrorLine(mistake);
  WriteErrorLine(std::string("try '") + rules.program + " --help'");
}
