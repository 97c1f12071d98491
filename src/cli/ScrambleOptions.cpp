/*
 * Declares the scramble options on a CLI11 subcommand and binds each to a variable of the caller:
 * parsing writes straight into it, and an option not given leaves its value alone. The bindings
 * are references, so the variables must still exist when the command line is parsed. The two
 * methods fill a ScrambleOptions; the free functions they call need only the one variable they
 * set.
 */
#include "cli/ScrambleOptions.h"

#include <map>

namespace veilpost::cli {

void addMethodOption(CLI::App& app, ScrambleMethod& method) {
    static const std::map<std::string, ScrambleMethod> kMethods = {
        {"decimal", ScrambleMethod::Decimal},
        {"hexadecimal", ScrambleMethod::Hexadecimal},
        {"mixed", ScrambleMethod::Mixed}};
    // The transformer swaps the name for its enum value, whatever its letter case, and refuses
    // other words with a parse error: "Mixed" is taken, "hex" is not.
    app.add_option("--method", method, "decimal, hexadecimal or mixed (the default)")
        ->transform(CLI::CheckedTransformer(kMethods, CLI::ignore_case));
}

void addAllLinksFlag(CLI::App& app, bool& allLinks) {
    app.add_flag("--all-links", allLinks,
                 "Every link a browser follows: <a>, <area> and <link> href, <form> action, in "
                 "any spelling and quoting (not in comments, scripts, styles)");
}

void ScrambleOptions::addTargetOptions(CLI::App& app) {
    static const std::map<std::string, TagFilter> kTargets = {
        {"email", TagFilter::Email}, {"urls", TagFilter::Urls}, {"both", TagFilter::Both}};
    app.add_option("--targets", links.filter,
                   "Which link targets: email (mailto:, the default), urls (http://) or both")
        ->transform(CLI::CheckedTransformer(kTargets, CLI::ignore_case));
    app.add_flag("--text,!--no-text", links.includeText,
                 "Also treat addresses written as plain text (on by default)");
    app.add_flag("--https", links.httpsLikeHttp, "Treat https:// targets like http:// ones");
    addAllLinksFlag(app, links.allLinks);
    app.add_flag("--all-addresses", links.allAddresses,
                 "Plain-text addresses whatever stands before them (\"(\", \";\", a quote, "
                 "the start of the page), not only after a blank, \"<\", \"=\", \":\" or \">\" "
                 "(not in scripts, styles, form field values)");
    addProtectOption(app, links.protect);
}

void addProtectOption(CLI::App& app, ProtectionLevels& protect) {
    // Without allow_extra_args(false), "--protect links page.html" would take the page for a
    // second level.
    app.add_option_function<std::vector<std::string>>(
           "--protect",
           [&protect](const std::vector<std::string>& levels) {
               // IsMember has already refused other words and rewritten "TEXT" as "text", so what
               // is not "links" here is "text". Levels are only switched on: "links,text" sets
               // both.
               for (const std::string& level : levels)
                   (level == "links" ? protect.links : protect.text) = true;
           },
           "Also against harvesters that parse the page: links (a mailto: link's address "
           "percent-encoded), text (a hidden element before the \"@\" of an address in the "
           "text), or links,text")
        ->delimiter(',')
        ->allow_extra_args(false)
        ->type_name("LEVELS")
        ->transform(CLI::IsMember({"links", "text"}, CLI::ignore_case));
}

void ScrambleOptions::addMethodOptions(CLI::App& app) {
    addMethodOption(app, links.method);
    // The optional stays empty without --seed, which a run can tell from "--seed 0".
    app.add_option("--seed", seed,
                   "Seed for the mixed method: the same pages give the same bytes on every run");
}

} // namespace veilpost::cli
