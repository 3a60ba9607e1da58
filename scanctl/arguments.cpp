#include "scanctl/arguments.h"

#include <charconv>

namespace scanctl {

const char* const kUsage =
    "Usage: scanctl [--json] [--wait MS] COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands (N is a scanner's number in the list; without it, the only scanner or the\n"
    "one the utility used last):\n"
    "  list                                  the attached scanners\n"
    "  info [N]                              identity, versions and options\n"
    "  status [N]                            error code, status text and cautions\n"
    "  counters [N]                          page and roller counters with their cautions\n"
    "  clear-counter [N] clean|replace|paper-feed\n"
    "                                        clear a roller counter and log the reset\n"
    "  sleep [N [MINUTES|off]] [--power-off MINUTES|off]\n"
    "                                        read or set the sleep and power-off timers\n"
    "  report FILE                           write the Save Info report of all scanners\n"
    "\n"
    "Options:\n"
    "  --json       print one JSON object (every command but report)\n"
    "  --wait MS    how long to wait for a scanner another program holds (default 30000)\n"
    "  --help       this text\n"
    "  --version    the program's version\n"
    "\n"
    "Exit codes: 0 done (status: ready), 1 error, 2 caution, 3 not connected,\n"
    "64 bad arguments, 75 the scanner is busy.\n";

namespace {

struct VerbName {
  std::string_view name;
  Verb verb;
};
constexpr VerbName kVerbs[] = {
    {"list", Verb::kList},       {"info", Verb::kInfo},   {"status", Verb::kStatus},
    {"counters", Verb::kCounters}, {"clear-counter", Verb::kClearCounter}, {"sleep", Verb::kSleep},
    {"report", Verb::kReport},
};

struct CounterName {
  std::string_view name;
  settings::Counter counter;
};
constexpr CounterName kCounters[] = {
    {"clean", settings::Counter::kAfterClean},
    {"replace", settings::Counter::kAfterReplace},
    {"paper-feed", settings::Counter::kPaperFeed},
};

// A plain decimal number (no sign, no blanks) that fits; nullopt otherwise.
std::optional<unsigned> Decimal(std::string_view text, unsigned max) {
  unsigned value = 0;
  if (text.empty()) return std::nullopt;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
  return value;
}

ParsedArguments Fail(std::string error) { return {std::nullopt, std::move(error)}; }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The command's own words, after the options were taken out.
ParsedArguments Positionals(Arguments a, const std::vector<std::string_view>& words) {
  const auto scanner_number = [&](std::string_view word) -> bool {
    const auto n = Decimal(word, 999);
    if (!n || *n == 0) return false;
    a.scanner = static_cast<int>(*n);
    return true;
  };
  const size_t count = words.size();
  switch (a.verb) {
    case Verb::kList:
      if (count) return Fail("list takes no arguments");
      break;
    case Verb::kInfo:
    case Verb::kStatus:
    case Verb::kCounters:
      if (count > 1) return Fail("too many arguments");
      if (count == 1 && !scanner_number(words[0])) return Fail("not a scanner number: " + Quoted(words[0]));
      break;
    case Verb::kClearCounter: {
      if (count == 0) return Fail("clear-counter needs clean, replace or paper-feed");
      if (count > 2) return Fail("too many arguments");
      if (count == 2 && !scanner_number(words[0])) return Fail("not a scanner number: " + Quoted(words[0]));
      const std::string_view which = words[count - 1];
      bool known = false;
      for (const CounterName& c : kCounters)
        if (c.name == which) {
          a.counter = c.counter;
          known = true;
        }
      if (!known) return Fail("not a counter: " + Quoted(which) + " (clean, replace or paper-feed)");
      break;
    }
    case Verb::kSleep:
      if (count > 2) return Fail("too many arguments");
      // One word is the scanner, unless it is "off", which only a time can be.
      if (count == 2 || (count == 1 && words[0] != "off")) {
        if (!scanner_number(words[0])) return Fail("not a scanner number: " + Quoted(words[0]));
      }
      if (count == 2 || (count == 1 && words[0] == "off")) a.sleep_minutes = std::string(words[count - 1]);
      break;
    case Verb::kReport:
      if (count != 1) return Fail("report needs one file name");
      if (words[0].empty()) return Fail("the file name is empty");
      a.file = std::string(words[0]);
      if (a.json) return Fail("report has no JSON output");
      break;
    default:
      break;
  }
  return {std::move(a), {}};
}

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string_view>& args) {
  Arguments a;
  std::optional<Verb> verb;
  std::vector<std::string_view> words;
  bool help = false, version = false, options_end = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const auto next_value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (!options_end && arg == "--") {
      options_end = true;
    } else if (!options_end && arg == "--json") {
      a.json = true;
    } else if (!options_end && (arg == "--help" || arg == "-h")) {
      help = true;
    } else if (!options_end && arg == "--version") {
      version = true;
    } else if (!options_end && arg == "--wait") {
      const auto text = next_value();
      if (!text) return Fail("--wait needs the milliseconds");
      const auto ms = Decimal(*text, 3600000);
      if (!ms) return Fail("--wait takes 0 to 3600000 milliseconds, not " + Quoted(*text));
      a.wait_ms = *ms;
    } else if (!options_end && arg == "--power-off") {
      const auto text = next_value();
      if (!text) return Fail("--power-off needs the minutes or off");
      a.power_off_minutes = std::string(*text);
    } else if (!options_end && arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9')) {
      return Fail("unknown option " + Quoted(arg));
    } else if (!verb) {
      for (const VerbName& v : kVerbs)
        if (v.name == arg) verb = v.verb;
      if (!verb) return Fail("unknown command " + Quoted(arg));
    } else {
      words.push_back(arg);
    }
  }
  if (help) {
    a.verb = Verb::kHelp;
    return {a, {}};
  }
  if (version) {
    a.verb = Verb::kVersion;
    return {a, {}};
  }
  if (!verb) return Fail("no command");
  a.verb = *verb;
  if (a.power_off_minutes && a.verb != Verb::kSleep) return Fail("--power-off belongs to sleep");
  return Positionals(std::move(a), words);
}

}  // namespace scanctl
