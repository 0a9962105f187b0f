/*
 * Parses the argument list into Options by matching each argument against kOptions, which pairs an
 * option name with its value kind and a store function. A matched option takes the next argument
 * as its value. Integer values go through ParseInteger, and the store lambda clamps or converts
 * them before writing the field. An argument that matches no option becomes the media path, and a
 * second such argument ends parsing with an error.
 */
#include "options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace quenby {

namespace {

// Accepts only a whole base-10 number. Empty text, trailing characters ("12x") or a value outside
// the long long range (strtoll sets ERANGE) give false and leave *value untouched.
bool ParseInteger(const std::string& text, int64_t* value) {
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    *value = v;
    return true;
}

enum class Kind { Integer, Text };

struct OptionSpec {
    const char* name;
    Kind kind;
    // Text options get number 0 and read only the string; integer options ignore the string.
    void (*store)(Options*, int64_t, const std::string&);
};

const OptionSpec kOptions[] = {
    {"-displaywindow", Kind::Integer, [](Options* o, int64_t v, const std::string&) { o->displayWindow = v; }},
    {"-videodriver", Kind::Text, [](Options* o, int64_t, const std::string& s) { o->videoDriver = s; }},
    {"-audiodriver", Kind::Text, [](Options* o, int64_t, const std::string& s) { o->audioDriver = s; }},
    {"-threads", Kind::Integer,
     [](Options* o, int64_t v, const std::string&) { o->threads = static_cast<int>(std::clamp<int64_t>(v, 0, 64)); }},
    {"-volume", Kind::Integer,
     [](Options* o, int64_t v, const std::string&) { o->volume = static_cast<int>(std::clamp<int64_t>(v, 0, 100)); }},
    {"-effect", Kind::Integer,
     [](Options* o, int64_t v, const std::string&) { o->effect = static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }},
    {"-callbackwindow", Kind::Integer, [](Options* o, int64_t v, const std::string&) { o->callbackWindow = v; }},
    {"-context", Kind::Integer, [](Options* o, int64_t v, const std::string&) { o->context = v; }},
    {"-hwdec", Kind::Integer, [](Options* o, int64_t v, const std::string&) { o->hardwareDecoding = v != 0; }},
    {"-speed", Kind::Integer,
     [](Options* o, int64_t v, const std::string&) { o->speed = static_cast<int>(std::clamp<int64_t>(v, 50, 200)); }},
};

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args, Options* options) {
    ParseResult result;
    bool haveMedia = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                       [&](const OptionSpec& s) { return arg == s.name; });
        if (option == std::end(kOptions)) {
            // A file name may begin with "-" ("-take 2.mp4" in the working folder):
            // whatever is not one of the options is the media path.
            if (haveMedia) {
                // A second unmatched argument fails. "-bogus a.mp4" first takes "-bogus" as the
                // media path, then reports "more than one media path: a.mp4"; an unmatched "-x"
                // after a real path reports "unknown option -x".
                result.error = (arg.size() > 1 && arg[0] == '-' ? "unknown option " : "more than one media path: ") + arg;
                return result;
            }
            options->media = arg;
            haveMedia = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            result.error = std::string("missing value after ") + option->name;
            return result;
        }
        // The value is taken as is, even when it looks like an option: "-videodriver -audiodriver"
        // stores "-audiodriver" as the driver. A repeated option overwrites the earlier value.
        const std::string& value = args[++i];
        int64_t number = 0;
        if (option->kind == Kind::Integer && !ParseInteger(value, &number)) {
            result.error = std::string("not a number after ") + option->name + ": " + value;
            return result;
        }
        // The store clamps: "-volume 150" stores 100, "-speed 10" stores 50, and any nonzero
        // "-hwdec" means true.
        option->store(options, number, value);
    }
    // An empty argument is taken as the media path and still fails here.
    if (!haveMedia || options->media.empty()) {
        result.error = "no media path";
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace quenby
