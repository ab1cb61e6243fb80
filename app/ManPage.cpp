/*
 * Writes the manual page as roff text. manPage puts the sections in order, options turns the
 * registered flags of an app into entries, and roff escapes the texts taken from them. Flags and
 * subcommands must therefore be registered before manPage is called, while the keys, files and
 * environment sections are fixed text to be edited here.
 */
#include "app/ManPage.h"

#include <CLI/CLI.hpp>

namespace gold {

namespace {

// Plain text as roff reads it: backslashes and hyphens escaped, no line starting with a control.
std::string roff(const std::string& text) {
    // One pass over the input, so the backslashes it adds are not escaped again. The guard for a
    // leading dot or quote looks at the first character of the whole text: ".x" becomes "\&.x",
    // which prints as ".x".
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

void options(std::string& out, const CLI::App& app) {
    for (const CLI::Option* o : app.get_options()) {
        if (o->get_group().empty()) continue;  // hidden
        std::string names;
        for (const std::string& n : o->get_lnames()) names += (names.empty() ? "\\fB\\-\\-" : ", \\fB\\-\\-") + roff(n) + "\\fR";
        for (const std::string& n : o->get_snames()) names += (names.empty() ? "\\fB\\-" : ", \\fB\\-") + roff(n) + "\\fR";
        // An option with neither long nor short names is a positional and is shown by its own
        // name. Otherwise the value's type name follows, except for flags, whose type size is 0
        // because they take no value.
        if (names.empty()) names = "\\fI" + roff(o->get_name()) + "\\fR";  // a positional
        else if (o->get_type_size() != 0 && !o->get_type_name().empty()) names += " \\fI" + roff(o->get_type_name()) + "\\fR";
        out += ".TP\n" + names + "\n" + roff(o->get_description());
        if (!o->get_default_str().empty()) out += " (default: " + roff(o->get_default_str()) + ")";
        out += "\n";
    }
}

}  // namespace

std::string manPage(const CLI::App& app, const std::string& version) {
    std::string out = ".\\\" Made by goldroad --man-page from the flags --help shows; edit those, not this.\n";
    out += ".TH GOLDROAD 6 \"\" \"Gold Road " + roff(version) + "\" \"Games\"\n";
    out += ".SH NAME\ngoldroad \\- " + roff(app.get_description()) + "\n";
    out += ".SH SYNOPSIS\n.B goldroad\n[\\fIOPTIONS\\fR]\n.br\n";
    // The empty filter makes CLI11 return the declared subcommands; without an argument it would
    // return just those that were parsed.
    for (const CLI::App* sub : app.get_subcommands({})) out += ".B goldroad " + roff(sub->get_name()) + "\n[\\fIOPTIONS\\fR]\n.br\n";
    out += ".SH DESCRIPTION\nGold Road is a single\\-player 3D adventure: the hero walks two levels, gathers coins, "
           "finds three bottles in the mazes of level one and the gold road of level two. It plays in a window, or "
           "headless for tests, scenarios, replays and the autoplay bot.\n";
    out += ".SH OPTIONS\n";
    options(out, app);
    for (const CLI::App* sub : app.get_subcommands({})) {
        out += ".SH COMMAND " + roff(sub->get_name()) + "\n" + roff(sub->get_description()) + "\n";
        options(out, *sub);
        if (!sub->get_footer().empty()) out += ".PP\n" + roff(sub->get_footer()) + "\n";
    }
    out += ".SH KEYS\n.TP\n.B F3\nframe rate, frame time and draw calls\n.TP\n.B F9\nkeep the run so far as a replay file "
           "in replays/ of the data folder\n.TP\n.B F11\nfull screen on and off\n.TP\n.B F12\na screenshot in the \"Gold Road\" "
           "folder of the pictures folder\n.TP\n.B Escape\npause and resume\n";
    // The footer is the exit code text that runGoldroad sets, so --help and this section agree.
    out += ".SH EXIT STATUS\n" + roff(app.get_footer()) + "\n";
    out += ".SH FILES\n.TP\n.I $XDG_CONFIG_HOME/goldroad/settings.toml\nthe options of the options panel (else "
           "~/.config/goldroad/)\n.TP\n.I $XDG_DATA_HOME/goldroad/\npreferences, reminders, the log and replays (else "
           "~/.local/share/goldroad/)\n.TP\n.I $(xdg\\-user\\-dir PICTURES)/Gold Road/\nscreenshots\n";
    out += ".SH ENVIRONMENT\n.TP\n.B LC_ALL, LC_MESSAGES, LANG\nthe language of the texts (English and French)\n.TP\n"
           ".B SDL_VIDEODRIVER, SDL_AUDIODRIVER\nthe window and sound drivers (offscreen and dummy run without a display "
           "or a sound card)\n";
    return out;
}

}  // namespace gold
