/*
 * Keeps the options as rows and writes them in two forms, aligned plain text for the terminal and
 * roff for the man page. Both writers go through the groups in a fixed order and scan the whole
 * table for each, so rows keep their table order within a group. CommandOptions::parse checks
 * names against the same rows, but a row alone does not make an option work: the branch that acts
 * on it is written there. A new group has to be added to the list in both writers and to
 * groupTitle.
 */
#include "cli/CommandOptionTable.h"

namespace tw {

namespace {

// Where --help's option texts start.
constexpr std::size_t kHelpColumn = 22;

}  // namespace

// Built at the first call and shared by the writers and the parser. The code tests value and
// manual by their first character, so a text left out must be "" and not a null pointer.
const std::vector<CommandOptionTable::Entry>& CommandOptionTable::entries() {
  using G = Group;
  static const std::vector<Entry> table = {
      {G::Every, "--store", "SOURCE",
       "a calendar store folder, an .ics file or a subscription address (https://,\n"
       "webcal://, webcals://; http:// only when written so); may be given more than once",
       "A calendar source: a store folder, one .ics file, or a subscription address (https://, "
       "webcal:// and webcals:// are fetched over https; http:// only when written so, with a "
       "warning). May be given more than once: every source is read, side by side."},
      {G::Every, "--layout", "LAYOUT", "folder, nodes or vdir",
       "The store's layout: folder (calendar folders with Info.plist), nodes (a nodes.plist), or "
       "vdir (a folder per calendar holding .ics files, as vdirsyncer keeps it)."},
      {G::Every, "--contacts", "PATH", "the address book (a folder of vCard files)", ""},
      {G::Every, "--now", "DATETIME",
       "pretend the present is DATETIME (ISO 8601; local time unless Z or an offset);\n"
       "held still for one-shot commands, running on from there with --follow",
       "Pretend the present is DATETIME (ISO 8601; local time unless it ends in Z or an "
       "offset). Held still for one-shot commands, running on from there with --follow."},
      {G::Every, "--json", "",
       "one JSON array on standard output (with --follow: one array per line)", ""},
      {G::Every, "--follow", "",
       "(list, special, next, render) keep running and print again whenever the output changes",
       "(list, special, next, render) Keep running and print again whenever the output changes; "
       "render writes its picture again whenever it changes."},
      {G::Every, "--help", "", "show this help (also -h)", "Show the usage (also -h)."},
      {G::Every, "--version", "", "show the version", ""},

      {G::Next, "--format", "FORMAT",
       "text (the default), json or waybar: one line; the row as list --json writes it;\n"
       "an object with text, tooltip and class for Waybar",
       "The form of the line: text (the default) one line with the title and its time-to-go "
       "text; json the row as list --json writes it; waybar an object with text, tooltip and "
       "class for Waybar."},
      {G::Next, "--no-all-day", "",
       "leave all-day occurrences (holidays, birthdays) out of the line and the tooltip", ""},

      {G::Render, "--out", "FILE.png", "the PNG file to write (needed; - for standard output)", ""},
      {G::Render, "--width", "W", "the picture's width in points (1280 unless given)", ""},
      {G::Render, "--height", "H", "the picture's height in points (400 unless given)", ""},
      {G::Render, "--scale", "S", "pixels per point, 0.1 to 4 (1 unless given)", ""},
      {G::Render, "--font", "FAMILY",
       "the font family of the texts (the timeline's own unless given; render says which\n"
       "family it used when FAMILY is not installed)",
       ""},

      {G::Application, "--window-mode", "MODE",
       "ask the application for a window mode (0 normal window, 2 on the desktop, 4 list view)",
       "Ask the running application for a window mode: 0 the normal window, 2 on the desktop, 4 "
       "the list view."},
      {G::Application, "--preferences", "",
       "open the running application's preferences window (starting it first when none runs)", ""},
      {G::Application, "--full-screen-view", "",
       "show the running application's full-screen view, or take it away (for a key\n"
       "binding of the compositor or the desktop)",
       "Show the running application's full-screen view, or take it away when it is shown; "
       "starts the application with the view when none runs. Bind it to a key in the compositor "
       "or the desktop where no global hot key can be had (sway, Hyprland, GNOME)."},
      {G::Application, "--quit", "", "end the running application", ""},
  };
  return table;
}

// The switch has no default branch, so a compiler that warns about unhandled enumerators can point
// at a new group. The empty title below serves only values outside the enumeration.
const char* CommandOptionTable::groupTitle(Group group) {
  switch (group) {
    case Group::Every:
      return "Options";
    case Group::Next:
      return "Options of next";
    case Group::Render:
      return "Options of render";
    case Group::Application:
      return "Options of the application (tidewell without a command)";
  }
  return "";
}

std::string CommandOptionTable::helpText() {
  std::string text;
  bool first = true;
  for (Group group : {Group::Every, Group::Next, Group::Render, Group::Application}) {
    // The blank line goes between groups and not before the first, so the caller decides what
    // stands above the text.
    if (!first) text += "\n";
    first = false;
    text += groupTitle(group);
    text += ":\n";
    for (const Entry& entry : entries()) {
      if (entry.group != group) continue;
      std::string head = std::string("  ") + entry.name;
      if (*entry.value) head += std::string(" ") + entry.value;
      // Pads the head to the help column with at least two spaces, or moves the help to a line of
      // its own when the head is too long. "  --store SOURCE" has 16 characters and gets 6 spaces;
      // a head of 20 still gets 2, and one of 21 or more is followed by a line feed and 22 spaces.
      head += head.size() + 1 < kHelpColumn ? std::string(kHelpColumn - head.size(), ' ')
                                            : "\n" + std::string(kHelpColumn, ' ');
      std::string help = entry.help;
      for (std::size_t i = 0; i < help.size(); ++i) {
        // Indents the lines after the first to the same column. The loop then walks over the
        // inserted spaces, which hold no line feed, so it still comes to an end.
        if (help[i] == '\n') help.insert(i + 1, kHelpColumn, ' ');
      }
      text += head + help + "\n";
    }
  }
  return text;
}

std::string CommandOptionTable::roff(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  bool lineStart = true;
  for (char c : text) {
    // A dot or quote in the first column would make roff read the line as a request. The
    // zero-width \& put before it takes it out of that column without showing in print; the
    // character itself is still written below.
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
    // Set from the input character, so the guard applies after each line feed as well as at the
    // start of the text.
    lineStart = c == '\n';
  }
  return out;
}

std::string CommandOptionTable::manualText() {
  std::string text = ".SH OPTIONS\n";
  for (Group group : {Group::Every, Group::Next, Group::Render, Group::Application}) {
    // The first group stands directly under the section heading, so it gets no subsection title.
    if (group != Group::Every) text += ".SS " + roff(groupTitle(group)) + "\n";
    for (const Entry& entry : entries()) {
      if (entry.group != group) continue;
      text += ".TP\n";
      // .BI sets its arguments in bold and italic by turns and joins them without a space. The
      // space before the placeholder is therefore put inside the quotes: --store gives .BI
      // \-\-store " SOURCE".
      if (*entry.value)
        text += ".BI " + roff(entry.name) + " \" " + roff(entry.value) + "\"\n";
      else
        text += ".B " + roff(entry.name) + "\n";
      std::string body = *entry.manual ? entry.manual : entry.help;
      // The breaks in the help text fit the terminal's column; here roff fills the lines itself.
      // Joining them before roff() also leaves one single line, where only the first character can
      // need the guard against requests.
      for (char& c : body)
        if (c == '\n') c = ' ';
      // A help text standing in for the manual text is made into a sentence: "show the version"
      // becomes "Show the version." Texts written for the manual keep their first letter, and a
      // first character outside a to z is left alone.
      if (!*entry.manual && !body.empty() && body[0] >= 'a' && body[0] <= 'z')
        body[0] = static_cast<char>(body[0] - 'a' + 'A');
      // Applies to both kinds of text, and adds nothing where a full stop is already there.
      if (!body.empty() && body.back() != '.') body += '.';
      text += roff(body) + "\n";
    }
  }
  return text;
}

}  // namespace tw
