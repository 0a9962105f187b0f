/*
 * Rebuilds the command lines that file managers would run for a context-menu entry, and reads
 * Thunar's custom-action file as Thunar does. ReadThunarActions feeds the file to a GMarkup parser
 * whose Start, End and Text callbacks share one Parser, holding the stack of open element names
 * and the entries found so far. ThunarArgv, NemoArgv and DesktopExecArgv take a command template,
 * from a Thunar entry or from a key file through KeyFileString, put the paths in through Expand
 * with that file manager's quoting, and split the result with g_shell_parse_argv. An unreadable
 * file, a missing key or a line that will not split gives nullopt.
 */
#include "tests/journey/desktop/file_manager_launch.h"

#include <glib.h>

#include <cstring>

namespace journey {

namespace {

std::optional<std::vector<std::string>> ParseArgv(const std::string& line) {
    int argc = 0;
    char** argv = nullptr;
    // g_shell_parse_argv fails on unbalanced quotes and on an empty or blank line, and either
    // failure becomes nullopt.
    if (!g_shell_parse_argv(line.c_str(), &argc, &argv, nullptr)) return std::nullopt;
    // The strings are copied into the vector before g_strfreev frees glib's array.
    std::vector<std::string> args(argv, argv + argc);
    g_strfreev(argv);
    return args;
}

std::string Quoted(const std::string& path) {
    // g_shell_quote wraps the path in single quotes, so spaces, $, ; and backquotes reach the
    // program literally after splitting.
    char* q = g_shell_quote(path.c_str());
    std::string text = q;
    g_free(q);
    return text;
}

// %F as the quoted list, %% as %, other codes dropped.
std::string Expand(const std::string& line, const std::vector<std::string>& paths,
                   std::string (*quote)(const std::string&)) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        // A '%' at the very end has no code after it and is kept as it is.
        if (line[i] != '%' || i + 1 == line.size()) {
            out += line[i];
            continue;
        }
        // The code character is used up here, so a code other than %, F or U adds nothing. For
        // example, "run %F" with paths "a b" and "c" becomes "run 'a b' 'c'", and with no paths it
        // becomes "run ".
        const char code = line[++i];
        if (code == '%') out += '%';
        if (code == 'F' || code == 'U')
            for (size_t p = 0; p < paths.size(); ++p) out += (p ? " " : "") + quote(paths[p]);
    }
    return out;
}

// Only '"' is escaped with a backslash. For example, it's "q".mp4 becomes "it's \"q\".mp4".
std::string NemoQuoted(const std::string& path) {
    std::string q = "\"";
    for (char c : path) {
        if (c == '"') q += '\\';
        q += c;
    }
    return q + "\"";
}

std::optional<std::string> KeyFileString(const std::string& file, const std::string& group, const char* key) {
    GKeyFile* keys = g_key_file_new();
    std::optional<std::string> value;
    // A file that will not load, or a missing group or key, leaves value as nullopt.
    if (g_key_file_load_from_file(keys, file.c_str(), G_KEY_FILE_NONE, nullptr))
        if (char* v = g_key_file_get_string(keys, group.c_str(), key, nullptr)) {
            value = v;
            g_free(v);
        }
    g_key_file_free(keys);
    return value;
}

// Thunar's parser: <actions> of <action>s of the elements it knows.
struct Parser {
    std::vector<ThunarEntry> entries;
    // Names of the elements currently open, from the root <actions> down.
    std::vector<std::string> stack;
    // Whether the element opened last had no xml:lang attribute.
    bool untranslated = false;
};

const char* const kKnown[] = {"icon",        "patterns",    "range",       "name",        "submenu",
                              "unique-id",   "command",     "description", "startup-notify",
                              "directories", "audio-files", "image-files", "other-files", "text-files",
                              "video-files"};

void Start(GMarkupParseContext*, const char* element, const char** names, const char**, gpointer data,
           GError** error) {
    auto* p = static_cast<Parser*>(data);
    const std::string e = element;
    const size_t depth = p->stack.size();
    // Only <actions> at the root, <action> inside it, and known names one level below are
    // accepted. Any other element fails the whole parse.
    bool ok = (depth == 0 && e == "actions") || (depth == 1 && e == "action");
    if (depth == 2)
        for (const char* known : kKnown) ok = ok || e == known;
    if (!ok) {
        g_set_error(error, G_MARKUP_ERROR, G_MARKUP_ERROR_UNKNOWN_ELEMENT, "Unknown element <%s>", element);
        return;
    }
    if (e == "action") p->entries.emplace_back();
    p->untranslated = true;
    for (int i = 0; names[i]; ++i)
        if (std::strcmp(names[i], "xml:lang") == 0) p->untranslated = false;
    p->stack.push_back(e);
}

void End(GMarkupParseContext*, const char*, gpointer data, GError**) { static_cast<Parser*>(data)->stack.pop_back(); }

void Text(GMarkupParseContext*, const char* text, gsize size, gpointer data, GError**) {
    auto* p = static_cast<Parser*>(data);
    // Only text directly inside a child of an <action> counts. That is depth 3: actions, action,
    // child. Text can arrive in several pieces, so it is appended.
    if (p->stack.size() != 3 || p->entries.empty()) return;
    const std::string& e = p->stack.back();
    ThunarEntry& entry = p->entries.back();
    const std::string value(text, size);
    if (e == "unique-id") entry.uniqueId += value;
    if (e == "command") entry.command += value;
    // Only the untranslated name is kept, so localized <name xml:lang=...> variants are skipped.
    if (e == "name" && p->untranslated) entry.name += value;
}

}  // namespace

std::optional<std::vector<ThunarEntry>> ReadThunarActions(const std::string& ucaFile, std::string* error) {
    char* text = nullptr;
    gsize size = 0;
    if (!g_file_get_contents(ucaFile.c_str(), &text, &size, nullptr)) {
        if (error) *error = "cannot read " + ucaFile;
        return std::nullopt;
    }
    Parser parser;
    const GMarkupParser callbacks{Start, End, Text, nullptr, nullptr};
    GMarkupParseContext* context = g_markup_parse_context_new(&callbacks, GMarkupParseFlags(0), &parser, nullptr);
    GError* failure = nullptr;
    const bool ok = g_markup_parse_context_parse(context, text, static_cast<gssize>(size), &failure) &&
                    g_markup_parse_context_end_parse(context, &failure);
    // The fallback message covers a failed parse that left no GError.
    if (!ok && error) *error = failure ? failure->message : "parse error";
    if (failure) g_error_free(failure);
    g_markup_parse_context_free(context);
    g_free(text);
    if (!ok) return std::nullopt;
    return parser.entries;
}

std::optional<std::vector<std::string>> ThunarArgv(const std::string& command, const std::vector<std::string>& paths) {
    return ParseArgv(Expand(command, paths, Quoted));
}

std::optional<std::vector<std::string>> NemoArgv(const std::string& actionFile, const std::vector<std::string>& paths) {
    const auto exec = KeyFileString(actionFile, "Nemo Action", "Exec");
    const auto quote = KeyFileString(actionFile, "Nemo Action", "Quote");
    // The action file must declare Quote=double, because NemoQuoted assumes that style. A missing
    // Quote key also fails, since nullopt never equals "double".
    if (!exec || quote != "double") return std::nullopt;
    return ParseArgv(Expand(*exec, paths, NemoQuoted));
}

std::optional<std::vector<std::string>> DesktopExecArgv(const std::string& file, const std::string& group,
                                                        const std::vector<std::string>& paths) {
    const auto exec = KeyFileString(file, group, "Exec");
    if (!exec) return std::nullopt;
    return ParseArgv(Expand(*exec, paths, Quoted));
}

}  // namespace journey
