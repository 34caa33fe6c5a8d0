// common/converter_command.cpp - the converters' shared command line.
#include "converters/common/converter_command.h"

#include <sys/stat.h>

#include <cctype>

#include "converters/common/tool_options.h"

namespace mox {

// Only the last path component counts, and it needs at least one character before the extension.
// That length test also keeps the index into name from going below zero.
bool has_extension(const std::string& name, const std::string& extension) {
  const size_t slash = name.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  // "x/.plt" is a hidden file called ".plt", not an extension of nothing.
  if (name.size() < base + extension.size() + 1) return false;
  for (size_t i = 0; i < extension.size(); ++i) {
    const unsigned char a = static_cast<unsigned char>(name[name.size() - extension.size() + i]);
    const unsigned char b = static_cast<unsigned char>(extension[i]);
    if (std::tolower(a) != std::tolower(b)) return false;
  }
  return true;
}

std::string output_beside(const std::string& input, const OutputNaming& naming) {
  const std::string from = naming.input_extension;
  // With ".plt" and ".svg", "board.PLT" becomes "board.svg", while "board.txt" keeps its ending
  // and becomes "board.txt.svg". Per colour the result stops at the stem "board".
  std::string stem = has_extension(input, from) ? input.substr(0, input.size() - from.size()) : input;
  return naming.per_colour ? stem : stem + naming.extension;
}

std::string converter_usage(const char* tool, const OutputNaming& naming, const char* what,
                            const char* options) {
  const std::string t = tool, in = naming.input_extension, ext = naming.extension;
  const std::string out = naming.per_colour ? "STEM" : "OUT" + ext;
  std::string text = "usage: " + t + " [options] INPUT...\n";
  text += "       " + t + " [options] -o " + out + " INPUT\n";
  // The two-name form is left out per colour because parse_converter_command does not accept it
  // there.
  if (!naming.per_colour) text += "       " + t + " [options] IN" + in + " OUT" + ext + "\n";
  text += what;
  text += naming.per_colour
              ? "  Each INPUT is written beside itself (board" + in + " -> board-c1" + ext +
                    ", ...);\n"
              : "  Each INPUT is written beside itself (board" + in + " -> board" + ext + ");\n";
  text +=
      "  \"-\" as INPUT reads standard input and writes standard output unless\n"
      "  -o names the output.  An output that is an input, or an existing plot\n"
      "  file, is refused; an input that fails is named and the others are\n"
      "  still converted (status 1).\n"
      "options:\n";
  // The two paddings differ by three blanks because "STEM" is three characters shorter than
  // "OUT.svg"; with a four-character extension both texts start in the same column.
  text += "  -o " + out + (naming.per_colour ? "                   " : "                ") +
          "the output of the one INPUT; -o DIR/ writes\n"
          "                            every output into DIR\n";
  text += options;
  text +=
      "  -h, --help                print this text\n"
      "  --version                 print the version\n";
  return text;
}

namespace {

bool is_directory(const std::string& name) {
  struct stat st {};
  // A name that stat cannot look up counts as no directory. stat follows symbolic links, so a link
  // to a directory counts as one.
  return ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string last_component(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

bool parse_converter_command(const std::vector<std::string>& words, const OutputNaming& naming,
                             const ToolOptionParser& tool_option, ConverterCommand& command,
                             std::string& error) {
  // The result starts from defaults, so nothing from an earlier use of command carries over.
  command = ConverterCommand{};
  bool options_ended = false;
  bool output_given = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // A lone "-" and an empty word are inputs, as is everything after "--", which lets a file
    // called "-x.plt" be named. The empty test has to come before word[0].
    if (options_ended || word == "-" || word.empty() || word[0] != '-') {
      command.inputs.push_back(word);
    } else if (word == "--") {
      options_ended = true;
    } else if (word == "-h" || word == "--help") {
      // Parsing goes on after -h and --version, so a faulty option later in the line still fails
      // the command.
      command.help = true;
    } else if (word == "--version") {
      command.version = true;
    } else if (word == "-o" || is_option(word, "--output")) {
      std::string value;
      if (!option_value(words, i, word == "-o" ? "-o" : "--output", value) || value.empty()) {
        error = (word == "-o" ? std::string("-o") : std::string("--output")) +
                " needs an output name";
        return false;
      }
      if (output_given) {
        error = "-o given twice";
        return false;
      }
      command.output = value;
      output_given = true;
    } else {
      // A tool without options of its own leaves the function empty, and calling an empty
      // std::function would throw. On Faulty the tool's own error text is kept.
      const OptionTaken taken = tool_option ? tool_option(words, i, error) : OptionTaken::NotMine;
      if (taken == OptionTaken::Faulty) return false;
      if (taken == OptionTaken::NotMine) {
        error = "unknown option \"" + word + "\"";
        return false;
      }
    }
  }
  // Help and version need no input, so they return before the checks on inputs and output.
  if (command.help || command.version) return true;
  if (command.inputs.empty()) {
    error = "no input file named";
    return false;
  }
  // "- -" is the old form: standard input to standard output.
  size_t stdin_count = 0;
  // For "- -" without -o the second "-" is an output and is not counted, which leaves one. With
  // -o, or per colour, both are inputs, the count is 2 and the command is refused.
  for (size_t k = 0; k < command.inputs.size(); ++k)
    stdin_count += command.inputs[k] == "-" && !(k == 1 && command.inputs.size() == 2 &&
                                                 !output_given && !naming.per_colour);
  if (stdin_count > 1) {
    error = "standard input (\"-\") named twice";
    return false;
  }
  // The old form: IN OUT, where OUT has the tool's extension (or is "-").
  if (!output_given && !naming.per_colour && command.inputs.size() == 2) {
    const std::string& second = command.inputs[1];
    // The extension decides: with ".svg" outputs, "a.plt b.svg" is an input and its output, while
    // "a.plt b.plt" stays two inputs. The second name is removed from inputs so that it is not
    // converted too.
    if (second == "-" || has_extension(second, naming.extension)) {
      command.output = second;
      command.inputs.pop_back();
      output_given = true;
    }
  }
  // back() needs a non-empty output, and both ways of setting it ensure that. A trailing '/'
  // demands a directory that exists, while a name without one is taken as a directory only if it
  // already is.
  if (output_given && command.output != "-" &&
      (command.output.back() == '/' || is_directory(command.output))) {
    if (!is_directory(command.output)) {
      error = "-o " + command.output + ": no such directory";
      return false;
    }
    command.into_directory = true;
  }
  // This has to follow the two-name form and the directory test, since either can make two or more
  // names valid. "-o -" with several inputs is refused here as well.
  if (output_given && !command.into_directory && command.inputs.size() > 1) {
    error = "-o " + command.output + " names one output for " +
            std::to_string(command.inputs.size()) + " inputs (name a directory: -o DIR/)";
    return false;
  }
  return true;
}

std::string output_of(const ConverterCommand& command, const OutputNaming& naming, size_t i,
                      std::string& error) {
  // The order of the tests is the precedence: directory, named output, standard input, then the
  // name beside the input. Only the directory branch can fail, because "-" gives no file name.
  const std::string& input = command.inputs[i];
  if (command.into_directory) {
    if (input == "-") {
      error = "standard input has no name to write under in " + command.output;
      return "";
    }
    std::string dir = command.output;
    if (dir.back() != '/') dir += '/';
    // The input's own directory is dropped: "in/board.plt" with -o out gives "out/board.svg".
    // Inputs with the same last component therefore get the same output name.
    return dir + output_beside(last_component(input), naming);
  }
  if (!command.output.empty()) return command.output;
  if (input == "-") return "-";
  return output_beside(input, naming);
}

}  // namespace mox
