#include "CommandDocs.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

#include "CommandLine.h"

namespace grouper::cli {
namespace {

std::vector<const CLI::App*> Commands(const CLI::App& app) {
  return app.get_subcommands([](const CLI::App* command) { return !command->get_group().empty(); });
}

std::vector<const CLI::Option*> Options(const CLI::App& command) {
  return command.get_options([](const CLI::Option* option) {
    return !option->get_positional() && !option->get_group().empty();
  });
}

std::vector<const CLI::Option*> Positionals(const CLI::App& command) {
  return command.get_options([](const CLI::Option* option) { return option->get_positional(); });
}

// Every name of an option as typed: "-o", "--output".
std::vector<std::string> NamesOf(const CLI::Option& option) {
  std::vector<std::string> names;
  for (const std::string& name : option.get_snames()) names.push_back("-" + name);
  for (const std::string& name : option.get_lnames()) names.push_back("--" + name);
  return names;
}

bool TakesValue(const CLI::Option& option) { return option.get_items_expected_max() > 0; }

// The value text of an option ("DIR", "jsonl|csv"); "" for a flag.
std::string ValueText(const CLI::Option& option) {
  if (!TakesValue(option)) return {};
  return option.get_option_text().empty() ? option.get_type_name() : option.get_option_text();
}

bool NamesFolder(const std::string& text) {
  return text.size() >= 3 && text.compare(text.size() - 3, 3, "DIR") == 0;
}

bool NamesFile(const std::string& text) {
  return text == "FILE" || text == "PATH" || text == "OUTPUT" || text == "INPUT";
}

// The shell code that completes a value of that text, or "" when nothing can be offered.
std::string ValueCompletion(const std::string& text,
                            const std::map<std::string, std::string>& valueWords) {
  if (NamesFolder(text)) return "_filedir -d";
  if (NamesFile(text)) return "_filedir";
  std::string words;
  const auto named = valueWords.find(text);
  if (named != valueWords.end()) {
    words = named->second;
  } else if (text.find('|') != std::string::npos) {
    words = text;
    for (char& c : words) c = c == '|' ? ' ' : c;
  }
  return words.empty() ? "" : "COMPREPLY=($(compgen -W \"" + words + "\" -- \"$cur\"))";
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// The long option names of `command`, without those of `except` (the global ones).
std::vector<std::string> OptionWords(const CLI::App& command, const CLI::App* except = nullptr) {
  std::set<std::string> global;
  if (except != nullptr) {
    for (const std::string& word : OptionWords(*except)) global.insert(word);
  }
  std::vector<std::string> words;
  for (const CLI::Option* option : Options(command)) {
    for (const std::string& name : NamesOf(*option)) {
      // "-o" is offered as "--output"
      if (name.size() > 2 && global.count(name) == 0) words.push_back(name);
    }
  }
  return words;
}

// What completes the arguments of `command`: files, folders, or nothing.
std::string ArgumentCompletion(const CLI::App& command) {
  const std::vector<const CLI::Option*> positionals = Positionals(command);
  if (positionals.empty()) return {};
  return NamesFolder(positionals.front()->get_name()) ? "_filedir -d" : "_filedir";
}

std::string Function(const CLI::App& app) {
  std::string name = app.get_name();
  for (char& c : name) c = c == '-' ? '_' : c;
  return "_" + name;
}

// The `case "$prev"` arms: the option names that take a value, grouped by what completes
// it (the first kind seen for a name), in the order first seen.
std::string ValueArms(const CLI::App& app, const std::map<std::string, std::string>& valueWords) {
  std::set<std::string> seen;
  std::vector<std::pair<std::string, std::string>> arms;  // action -> "--a | --b"
  std::vector<const CLI::App*> commands{&app};
  for (const CLI::App* command : Commands(app)) commands.push_back(command);
  for (const CLI::App* command : commands) {
    for (const CLI::Option* option : Options(*command)) {
      if (!TakesValue(*option)) continue;
      const std::string action = ValueCompletion(ValueText(*option), valueWords);
      auto arm = std::find_if(arms.begin(), arms.end(),
                              [&action](const auto& entry) { return entry.first == action; });
      if (arm == arms.end()) arm = arms.insert(arms.end(), {action, ""});
      for (const std::string& name : NamesOf(*option)) {
        if (seen.insert(name).second) arm->second += (arm->second.empty() ? "" : " | ") + name;
      }
    }
  }
  std::string text;
  for (const auto& [action, pattern] : arms) {
    if (pattern.empty()) continue;
    text += "    " + pattern + ")\n" + (action.empty() ? "" : "      " + action + "\n") +
            "      return\n      ;;\n";
  }
  return text;
}

// Roff text: backslashes and hyphens escaped, and no line that starts like a request.
std::string Roff(const std::string& text) {
  std::string out;
  bool lineStart = true;
  for (char c : text) {
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
    lineStart = c == '\n';
  }
  return out;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void WriteOptions(std::ostream& page, const CLI::App& command) {
  for (const CLI::Option* option : Options(command)) {
    std::string names;
    for (const std::string& name : NamesOf(*option)) {
      names += (names.empty() ? "" : ", ") + std::string("\\fB") + Roff(name) + "\\fR";
    }
    const std::string value = ValueText(*option);
    page << ".TP\n"
         << names << (value.empty() ? "" : " \\fI" + Roff(value) + "\\fR") << "\n"
         << Roff(option->get_description()) << "\n";
  }
}

std::string Synopsis(const CLI::App& command) {
  std::string text = "[\\fIOPTIONS\\fR]";
  for (const CLI::Option* positional : Positionals(command)) {
    const std::string name = "\\fI" + Roff(positional->get_name()) + "\\fR";
    text += positional->get_required() ? " " + name : " [" + name + "]";
  }
  return text;
}

// The extra sections: "[NAME]" lines become section headers.
std::string Sections(const std::string& extra) {
  std::istringstream in(extra);
  std::string line;
  std::string out;
  while (std::getline(in, line)) {
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      out += ".SH \"" + line.substr(1, line.size() - 2) + "\"\n";
    } else if (!line.empty()) {
      out += line + "\n";
    }
  }
  return out;
}

}  // namespace

std::string BashCompletion(const CLI::App& app,
                           const std::map<std::string, std::string>& valueWords) {
  const std::string global = Joined(OptionWords(app));
  std::vector<std::string> names;
  for (const CLI::App* command : Commands(app)) names.push_back(command->get_name());
  std::string pattern;
  for (const std::string& name : names) pattern += (pattern.empty() ? "" : " | ") + name;

  std::ostringstream script;
  script << "# bash completion for " << app.get_name()
         << ", written from its command definitions by `" << app.get_name()
         << " --bash-completion`.\n\n"
         << Function(app) << "() {\n"
         << "  local cur prev words cword\n"
         << "  _init_completion || return\n\n"
         << "  local command=\"\" i\n"
         << "  for ((i = 1; i < cword; i++)); do\n"
         << "    case \"${words[i]}\" in\n"
         << "      " << pattern << ")\n"
         << "        command=${words[i]}\n"
         << "        break\n"
         << "        ;;\n"
         << "    esac\n"
         << "  done\n\n"
         << "  case \"$prev\" in\n"
         << ValueArms(app, valueWords) << "  esac\n\n"
         << "  local options=\"\" arguments=\"\"\n"
         << "  case \"$command\" in\n"
         << "    \"\")\n"
         << "      COMPREPLY=($(compgen -W \"" << Joined(names) << " " << global
         << "\" -- \"$cur\"))\n"
         << "      return\n"
         << "      ;;\n";
  for (const CLI::App* command : Commands(app)) {
    script << "    " << command->get_name() << ")\n"
           << "      options=\"" << Joined(OptionWords(*command, &app)) << "\"\n"
           << "      arguments=\"" << ArgumentCompletion(*command) << "\"\n"
           << "      ;;\n";
  }
  script << "  esac\n"
         << "  if [[ \"$cur\" == -* || -z \"$arguments\" ]]; then\n"
         << "    COMPREPLY=($(compgen -W \"$options " << global << "\" -- \"$cur\"))\n"
         << "    return\n"
         << "  fi\n"
         << "  $arguments\n"
         << "}\n"
         << "complete -F " << Function(app) << " " << app.get_name() << "\n";
  return script.str();
}

std::string ManPage(const CLI::App& app, const ToolText& text, const std::string& extraSections) {
  const std::string name = app.get_name();
  std::ostringstream page;
  page << ".TH " << Upper(name) << " \"1\" \"\" \"" << text.version << "\" \"User Commands\"\n"
       << ".SH NAME\n"
       << Roff(name) << " \\- " << Roff(text.summary) << "\n"
       << ".SH SYNOPSIS\n"
       << ".B " << Roff(name) << "\n"
       << "[\\fIOPTIONS\\fR] \\fICOMMAND\\fR [\\fIARGUMENTS\\fR]\n"
       << ".SH DESCRIPTION\n"
       << Roff(app.get_description()) << "\n"
       << ".SH OPTIONS\n"
       << "These may stand before or after the command.\n";
  WriteOptions(page, app);
  page << ".SH COMMANDS\n";
  for (const CLI::App* command : Commands(app)) {
    page << ".SS \"" << Roff(name + " " + command->get_name()) << "\"\n"
         << ".B " << Roff(name + " " + command->get_name()) << "\n"
         << Synopsis(*command) << "\n"
         << ".PP\n"
         << Roff(command->get_description()) << "\n";
    for (const CLI::Option* positional : Positionals(*command)) {
      page << ".TP\n\\fI" << Roff(positional->get_name()) << "\\fR\n"
           << Roff(positional->get_description()) << "\n";
    }
    WriteOptions(page, *command);
  }
  if (!text.footer.empty()) page << ".SH \"EXIT STATUS\"\n" << Roff(text.footer) << "\n";
  page << Sections(extraSections);
  return page.str();
}

}  // namespace grouper::cli
